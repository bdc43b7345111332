#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/day_ledger.h"
#include "ledger/expected.h"
#include "ledger/file_io.h"
#include "ledger/today_edits.h"

namespace veltrano {

// The user's meals, kept beside the record file.
inline constexpr const char* kMealsFileName = "meals.txt";

// A meal holds at least one food and no more than today's list takes.
inline constexpr int kMealFoodLimit = kTodayEntryLimit;
// The grams of a meal's food: what a record line holds, and none below 0
// (the most is the largest a record line holds, so only the least is checked).
inline constexpr std::int16_t kLeastMealGrams = 0;
inline constexpr std::int16_t kMostMealGrams = 32767;

// A named list of foods, each as a record line of today's list holds it, in
// the order the meal lists them.
struct Meal {
    std::string name;
    std::vector<DietEntry> entries;

    bool operator==(const Meal&) const = default;
};

// The meals from the bytes of meals.txt: for each, a line of its name and how
// many foods it holds, then a line of each food's name and grams, as a day
// list of the record file. A byte order mark before the first line is
// passed over (withoutByteOrderMark); blank lines may follow the last meal. A file that
// does not read so, or holds a meal that checkMeal refuses, is damaged as a
// whole: the fault says on which line and why, and no meal is given.
Expected<std::vector<Meal>> parseMeals(std::string_view bytes);

// Reads folder/meals.txt (parseMeals); no file is no meals. A file that is
// there but cannot be read gives the reason, of line 0. A damaged file is the
// caller's to keep aside (keepFileAside) before meals are written anew.
Expected<std::vector<Meal>> readMeals(const std::filesystem::path& folder);

// Whether `meal` can be kept beside `meals`: a name that the file can carry
// (no double quote, no line break) and no other meal has (compared as
// comparableName); 1 to kMealFoodLimit foods, each with a name that the record
// file can carry and kLeastMealGrams to kMostMealGrams grams. `replacing`
// names the meal that `meal` is to replace (empty for a new one), which may
// keep its own name.
Expected<void> checkMeal(const Meal& meal, const std::vector<Meal>& meals, std::string_view replacing = {});

// The list with `meal` added at its end, or the fault of checkMeal.
Expected<std::vector<Meal>> addMeal(std::vector<Meal> meals, Meal meal);
// The list with the meal named `name` given the name `newName`, in its place.
Expected<std::vector<Meal>> renameMeal(std::vector<Meal> meals, std::string_view name, std::string newName);
// The list with the meal named `name` replaced by `meal`, in its place.
Expected<std::vector<Meal>> changeMeal(std::vector<Meal> meals, std::string_view name, Meal meal);
// The list without the meal named `name`.
Expected<std::vector<Meal>> deleteMeal(std::vector<Meal> meals, std::string_view name);

// Whether all of `meal`'s foods fit into today's list of `todayCount` entries,
// which takes no more than kTodayEntryLimit.
Expected<void> checkMealFits(const Meal& meal, int todayCount);

// The bytes of meals.txt for `meals` (parseMeals's format, texts in double
// quotes, each line ended by CR LF).
std::string mealsBytes(const std::vector<Meal>& meals);

// Writes folder/meals.txt durably (writeFileDurably).
Expected<Written> writeMeals(const std::filesystem::path& folder, const std::vector<Meal>& meals);

}  // namespace veltrano
