/*
 * Turns the text of the meals file into a list of meals and back, and works out changed lists in
 * memory. Reading and editing share one set of rules, checkMealFoods: the parser applies it to
 * each meal against those already read, and the add, rename and change functions reach it through
 * checkMeal. The edit functions take the list by value and return a new one or a fault, so a
 * caller that passes a copy keeps its list when an edit is refused. Nothing reaches the disk until
 * writeMeals is called with the resulting list.
 */
#include "table/meals.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "ledger/field_reader.h"
#include "ledger/field_writer.h"
#include "ledger/numbers.h"
#include "table/my_foods.h"

namespace veltrano {

namespace fs = std::filesystem;

namespace {

// Both names go through comparableName, so a meal is found by any spelling that compares equal.
// The iterator points into the caller's vector and must not be used once that vector is moved or
// resized.
std::vector<Meal>::iterator findNamed(std::vector<Meal>& meals, std::string_view name)
{
    const std::string wanted = comparableName(name);
    return std::find_if(meals.begin(), meals.end(),
                        [&](const Meal& meal) { return comparableName(meal.name) == wanted; });
}

Fault notAMeal(std::string_view name)
{
    std::string text = "\"";
    text += name;
    text += "\" is not one of your meals";
    return faultOf(std::move(text));
}

// checkMeal, with the fault of the meal's food i (from 1) of line i and the
// fault of the meal itself of line 0, for the reader to say the file's line.
Expected<void> checkMealFoods(const Meal& meal, const std::vector<Meal>& meals, std::string_view replacing)
{
    if (auto name = checkNameText(meal.name, "the meal"); !name) {
        return name;
    }
    const std::string name = comparableName(meal.name);
    // When the new name compares equal to `replacing`, the scan is skipped, because it would find
    // the very meal that is being replaced and refuse it.
    if (comparableName(replacing) != name && std::any_of(meals.begin(), meals.end(), [&](const Meal& other) {
            return comparableName(other.name) == name;
        })) {
        return faultOf("the name \"" + meal.name + "\" is already one of your meals");
    }
    if (meal.entries.empty()) {
        return faultOf("the meal holds no foods");
    }
    if (meal.entries.size() > static_cast<std::size_t>(kMealFoodLimit)) {
        return faultOf("the meal holds " + std::to_string(meal.entries.size()) + " foods, more than " +
                       NumberText(kMealFoodLimit));
    }
    for (std::size_t i = 0; i < meal.entries.size(); ++i) {
        const DietEntry& entry = meal.entries[i];
        const std::string food = "food " + std::to_string(i + 1) + " of the meal";
        if (auto entryName = checkNameText(entry.Name, food); !entryName) {
            // The line here is a food number, not a line of the file: a fault in entries[1] gives
            // 2, which the parser looks up as m_foodLines.at(1).
            return Fault{static_cast<int>(i) + 1, entryName.error().text};
        }
        if (entry.Grams < kLeastMealGrams) {
            return Fault{static_cast<int>(i) + 1, food + " has " + NumberText(entry.Grams) + " grams, outside " +
                                                      NumberText(kLeastMealGrams) + " to " +
                                                      NumberText(kMostMealGrams)};
        }
    }
    return {};
}

// Reads the meals one by one, each checked against those before it.
class MealsParser final {
public:
    explicit MealsParser(std::string_view bytes) : m_layout(bytes), m_reader(m_layout.fields()) {}

    bool parse(std::vector<Meal>& meals)
    {
        while (!m_layout.onlyBlanksLeft()) {
            Meal meal;
            if (!parseMeal(meal)) {
                return false;
            }
            // Only earlier meals are in `meals` at this point, so a repeated name is reported at
            // its second occurrence.
            if (auto checked = checkMealFoods(meal, meals, {}); !checked) {
                // The line of the food at fault, or the meal's own.
                const int food = checked.error().line;
                return m_layout.fail(Fault{food > 0 ? m_foodLines.at(static_cast<std::size_t>(food - 1)) : m_mealLine,
                                           checked.error().text});
            }
            meals.push_back(std::move(meal));
        }
        return true;
    }

    // Meaningful only after parse has returned false.
    const Fault& fault() const { return m_layout.fault(); }

private:
    bool parseMeal(Meal& meal)
    {
        const auto name = m_reader.readText();
        if (!m_layout.ended(name, false)) {
            return false;
        }
        // Kept for faults of the meal as a whole, such as a repeated name, which are found only
        // after its food lines have been read.
        m_mealLine = m_reader.line();
        const auto count = m_reader.readInt16();
        if (!m_layout.ended(count, true)) {
            return false;
        }
        // Checked before the loop because the count decides how many lines are taken as foods; a
        // wrong one would make the next meal's line read as a food, or a food as a meal.
        if (*count < 1 || *count > kMealFoodLimit) {
            return m_layout.fail("the count " + NumberText(*count) + " is outside 1 to " + NumberText(kMealFoodLimit));
        }
        meal.name = *name;
        // The vector is reused for every meal. Without the clear, food 1 of the second meal would
        // be reported on the line of the first meal's food 1.
        m_foodLines.clear();
        for (int i = 0; i < *count; ++i) {
            const auto food = m_reader.readText();
            if (!m_layout.ended(food, false)) {
                return false;
            }
            m_foodLines.push_back(m_reader.line());
            const auto grams = m_reader.readInt16();
            if (!m_layout.ended(grams, true)) {
                return false;
            }
            meal.entries.push_back(DietEntry{std::string(*food), *grams});
        }
        return true;
    }

    // Must stay declared before m_reader, which is bound to this object's fields; members are
    // initialised in the order of their declaration.
    LayoutReader m_layout;
    FieldReader& m_reader;
    int m_mealLine = 0;
    std::vector<int> m_foodLines;
};

}  // namespace

Expected<std::vector<Meal>> parseMeals(std::string_view bytes)
{
    std::vector<Meal> meals;
    MealsParser parser(withoutByteOrderMark(bytes));
    if (!parser.parse(meals)) {
        return parser.fault();
    }
    return meals;
}

Expected<std::vector<Meal>> readMeals(const fs::path& folder)
{
    const fs::path file = folder / kMealsFileName;
    std::error_code error;
    // Only a file that is surely absent counts as no meals. Any other failure of status goes on to
    // readWholeFile, so that an unreadable file is not taken for an empty list. The error_code
    // overload keeps status from throwing.
    if (fs::status(file, error).type() == fs::file_type::not_found) {
        return std::vector<Meal>{};
    }
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        return faultOf("cannot be opened: " + bytes.error().text);
    }
    return parseMeals(*bytes);
}

Expected<void> checkMeal(const Meal& meal, const std::vector<Meal>& meals, std::string_view replacing)
{
    if (auto checked = checkMealFoods(meal, meals, replacing); !checked) {
        // Rebuilds the fault from its text alone, since the food number held in its line would
        // look like a line of the file. The text still says which food is meant.
        return faultOf(checked.error().text);
    }
    return {};
}

Expected<std::vector<Meal>> addMeal(std::vector<Meal> meals, Meal meal)
{
    if (auto checked = checkMeal(meal, meals); !checked) {
        return checked.error();
    }
    meals.push_back(std::move(meal));
    return meals;
}

Expected<std::vector<Meal>> renameMeal(std::vector<Meal> meals, std::string_view name, std::string newName)
{
    const auto renamed = findNamed(meals, name);
    if (renamed == meals.end()) {
        return notAMeal(name);
    }
    // The entries are copied before `meals` is moved into changeMeal, which looks the meal up
    // again; `renamed` is not used after that. The old name goes along as the one being replaced,
    // so a new spelling that compares equal to it is accepted.
    Meal meal{std::move(newName), renamed->entries};
    return changeMeal(std::move(meals), name, std::move(meal));
}

Expected<std::vector<Meal>> changeMeal(std::vector<Meal> meals, std::string_view name, Meal meal)
{
    const auto changed = findNamed(meals, name);
    if (changed == meals.end()) {
        return notAMeal(name);
    }
    // The check comes before the assignment, while the old meal is still in the list, which is why
    // `name` is passed as the one to leave out of the duplicate test.
    if (auto checked = checkMeal(meal, meals, name); !checked) {
        return checked.error();
    }
    *changed = std::move(meal);
    return meals;
}

Expected<std::vector<Meal>> deleteMeal(std::vector<Meal> meals, std::string_view name)
{
    const auto deleted = findNamed(meals, name);
    if (deleted == meals.end()) {
        return notAMeal(name);
    }
    meals.erase(deleted);
    return meals;
}

Expected<void> checkMealFits(const Meal& meal, int todayCount)
{
    // Without the lower limit of 0, a list already 2 entries over would give -2, which the cast to
    // size_t below turns into a huge number that every meal fits.
    const int room = std::max(0, kTodayEntryLimit - todayCount);
    if (meal.entries.size() > static_cast<std::size_t>(room)) {
        return faultOf("the meal's " + std::to_string(meal.entries.size()) +
                       " foods do not fit into today's list, which has room for " + std::to_string(room) +
                       " more of its " + NumberText(kTodayEntryLimit) + " entries");
    }
    return {};
}

// Checks nothing itself, so the meals should have passed checkMeal: one without foods would be
// written with the count 0, which parseMeal refuses. A meal of 3 foods takes 4 lines, its own with
// the count 3 and one for each food.
std::string mealsBytes(const std::vector<Meal>& meals)
{
    FieldWriter writer;
    for (const Meal& meal : meals) {
        writer.writeLine({TextField{meal.name}, static_cast<double>(meal.entries.size())});
        for (const DietEntry& entry : meal.entries) {
            writer.writeLine({TextField{entry.Name}, static_cast<double>(entry.Grams)});
        }
    }
    return writer.bytes();
}

Expected<Written> writeMeals(const fs::path& folder, const std::vector<Meal>& meals)
{
    return writeFileDurably(folder / kMealsFileName, mealsBytes(meals));
}

}  // namespace veltrano
