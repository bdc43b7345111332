#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/expected.h"
#include "ledger/file_io.h"
#include "table/food_search.h"
#include "table/protein_table.h"

namespace veltrano {

// The user's own foods, kept beside the record file in the food table's format.
inline constexpr const char* kMyFoodsFileName = "myfoods.txt";

// What a food of the user's own may hold: a serving of at least 1 (a portion
// divides by it) and at most what a table record carries, and protein grams
// that a group click with the limit off lists (menuBound) and none below 0.
inline constexpr std::int16_t kLeastServingSize = 1;
inline constexpr std::int16_t kMostServingSize = 32767;
inline constexpr std::int16_t kLeastFoodGrams = 0;
inline constexpr std::int16_t kMostFoodGrams = 2001;

// The user's own foods from the bytes of myfoods.txt, read by the table's
// reader, each marked as the user's with its line. A line that cannot be
// read, or whose food checkFoodFields refuses, or whose name an earlier line
// already uses, is left out: the first such line is the fault, with its
// number, and all are counted.
FoodTable parseMyFoods(std::string_view bytes);

// Reads folder/myfoods.txt (parseMyFoods); no file is no foods. A file that
// is there but cannot be read gives the reason, of line 0.
Expected<FoodTable> readMyFoods(const std::filesystem::path& folder);

// Whether `food` can be kept as it stands, whatever else is kept: a name
// (checkNameText) and a unit without a character the record file cannot
// carry; one of the six groups, spelled as the group list spells it; a
// serving size and protein grams in their ranges.
Expected<void> checkFoodFields(const FoodRecord& food);

// Whether `name` can name a food or a meal: not blank, and without a
// character that the record file cannot carry (a double quote or a line
// break). `whose` begins the fault: "the food" has no name.
Expected<void> checkNameText(std::string_view name, std::string_view whose);

// The name as names are compared, so that two names the user sees as the
// same (differing only in letter case or accents) are one name.
std::string comparableName(std::string_view name);

// checkFoodFields, and a name that no other of `myFoods` has (compared as
// comparableName) and no food of the table `tableBytes` has in the same group:
// in one item list, two rows of one name could not be told apart, nor could
// the entries an Add of each writes, which hold the name alone. `replacing`
// names the food of `myFoods` that `food` is to replace (empty for a new one),
// which may keep its own name.
Expected<void> checkMyFood(const FoodRecord& food, const std::vector<FoodRecord>& myFoods, std::string_view tableBytes,
                           std::string_view replacing = {});

// The list with `food` added at its end, or the fault of checkMyFood.
Expected<std::vector<FoodRecord>> addMyFood(std::vector<FoodRecord> myFoods, FoodRecord food,
                                            std::string_view tableBytes);
// The list with the food named `name` replaced by `food`, in its place.
Expected<std::vector<FoodRecord>> changeMyFood(std::vector<FoodRecord> myFoods, std::string_view name, FoodRecord food,
                                               std::string_view tableBytes);
// The list without the food named `name`.
Expected<std::vector<FoodRecord>> deleteMyFood(std::vector<FoodRecord> myFoods, std::string_view name);

// The bytes of myfoods.txt for `myFoods`, in the table's format: five fields
// a line, texts in double quotes, each line ended by CR LF.
std::string myFoodsBytes(const std::vector<FoodRecord>& myFoods);

// Writes folder/myfoods.txt durably (writeFileDurably). The file is written
// whole from `myFoods`: lines that parseMyFoods left out are not in it, so a
// file read with a fault is kept aside (keepFileAside) before it is first
// written over, and one that could not be read at all is not written over.
Expected<Written> writeMyFoods(const std::filesystem::path& folder, const std::vector<FoodRecord>& myFoods);

}  // namespace veltrano
