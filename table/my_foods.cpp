/*
 * Reads, checks, edits and writes the user's own foods, in the record format of the food table.
 * Parsing hands the bytes to readAllRecords, then checks each record's fields and its name,
 * leaving out and counting bad lines instead of refusing the whole file. Adding, changing and
 * deleting work on a list passed by value and end in numbered, which sets the line numbers afresh.
 * Adding and changing first run checkMyFood, which also looks at the table's foods. The name rules
 * here serve meals as well.
 */
#include "table/my_foods.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "ledger/field_writer.h"
#include "ledger/numbers.h"

namespace veltrano {

namespace fs = std::filesystem;

namespace {

// The groups as a sentence names them: "Breads, Dairy, ... and Vegetables".
std::string groupsText()
{
    std::string text;
    for (std::size_t i = 0; i < kFoodGroups.size(); ++i) {
        // The separator goes before each group but the first. For three groups A, B and C, i = 1
        // adds ", " and i = 2, the last, adds " and ", giving "A, B and C".
        if (i > 0) text += i + 1 == kFoodGroups.size() ? " and " : ", ";
        text += kFoodGroups[i];
    }
    return text;
}

// A text the record file carries as it is: FieldWriter changes none of its characters.
bool isCarried(std::string_view text) { return encodableText(text) == text; }

// Both ends belong to the range. A serving size of 0 gives "the serving size 0 is outside 1 to
// 32767"; `verb` is there to agree with a plural such as "protein grams".
Expected<void> checkRange(std::string_view what, std::string_view verb, std::int16_t value, std::int16_t least,
                          std::int16_t most)
{
    if (value < least || value > most) {
        return faultOf("the " + std::string(what) + " " + NumberText(value) + " " + std::string(verb) + " outside " +
                       NumberText(least) + " to " + NumberText(most));
    }
    return {};
}

// The position in `foods` of the one named `name` (compared as comparableName), or end.
std::vector<FoodRecord>::iterator findNamed(std::vector<FoodRecord>& foods, std::string_view name)
{
    const std::string wanted = comparableName(name);
    return std::find_if(foods.begin(), foods.end(),
                        [&](const FoodRecord& food) { return comparableName(food.name) == wanted; });
}

Fault notMine(std::string_view name)
{
    std::string text = "\"";
    text += name;
    text += "\" is not one of your foods";
    return faultOf(std::move(text));
}

// Marks each food as the user's with the line it has in the file they are written to.
std::vector<FoodRecord> numbered(std::vector<FoodRecord> foods)
{
    int line = 0;
    for (FoodRecord& food : foods) {
        food.own = true;
        food.line = ++line;
    }
    return foods;
}

}  // namespace

Expected<void> checkNameText(std::string_view name, std::string_view whose)
{
    // The search finds nothing in an empty name as well as in one of spaces and tabs, so one test
    // refuses both.
    if (name.find_first_not_of(" \t") == std::string_view::npos) {
        return faultOf(std::string(whose) + " has no name");
    }
    if (!isCarried(name)) {
        return faultOf(std::string(whose) + "'s name cannot hold a double quote or a line break");
    }
    return {};
}

// The folded form is only for comparing, and both sides must go through it. Lists and files keep
// the name as it was spelled.
std::string comparableName(std::string_view name) { return foldForSearch(name); }

Expected<void> checkFoodFields(const FoodRecord& food)
{
    if (auto name = checkNameText(food.name, "the food"); !name) {
        return name;
    }
    // Unlike the name, the unit is not tested for being blank.
    if (!isCarried(food.unit)) {
        return faultOf("the unit cannot hold a double quote or a line break");
    }
    // Compared exactly, without folding, because selectMenuItems also matches groups exactly: a
    // food under "dairy" would not be listed with "Dairy".
    if (std::find(kFoodGroups.begin(), kFoodGroups.end(), food.group) == kFoodGroups.end()) {
        return faultOf("the group \"" + food.group + "\" is not one of " + groupsText());
    }
    if (auto serving = checkRange("serving size", "is", food.servingSize, kLeastServingSize, kMostServingSize);
        !serving) {
        return serving;
    }
    return checkRange("protein grams", "are", food.grams, kLeastFoodGrams, kMostFoodGrams);
}

FoodTable parseMyFoods(std::string_view bytes)
{
    TableRecords all = readAllRecords(bytes);
    // Only the fault is moved out of `all`; its records are still needed below. The count starts
    // with the lines the reader could not read, and refused foods are added to it.
    FoodTable mine{{}, std::move(all.fault), all.badRecords};
    // The reader's first fault and the first refused food: the earlier line is reported.
    const auto refuse = [&mine](Fault fault, int line) {
        fault.line = line;
        if (!mine.fault || mine.fault->line > line) mine.fault = std::move(fault);
        ++mine.badRecords;
    };
    // The line of each name kept, as comparableName gives it: one look-up a
    // line, so that a long file reads in one pass.
    std::unordered_map<std::string, int> names;
    for (const TableRecord& record : all.records) {
        // The record's texts are views into `bytes`, so they are copied into strings that can
        // outlive it.
        FoodRecord food{std::string(record.group),
                        std::string(record.name),
                        record.servingSize,
                        std::string(record.unit),
                        record.grams,
                        record.line,
                        true};
        if (auto fields = checkFoodFields(food); !fields) {
            refuse(fields.error(), record.line);
        } else if (const auto [earlier, isNew] = names.try_emplace(comparableName(food.name), record.line); !isNew) {
            refuse(faultOf("the name \"" + food.name + "\" is already used on line " + std::to_string(earlier->second)),
                   record.line);
        } else {
            mine.foods.push_back(std::move(food));
        }
    }
    return mine;
}

Expected<FoodTable> readMyFoods(const fs::path& folder)
{
    const fs::path file = folder / kMyFoodsFileName;
    std::error_code error;
    // An absent file gives a table without foods or fault, while one that is there but cannot be
    // read gives a fault naming its path.
    if (fs::status(file, error).type() == fs::file_type::not_found) {
        return FoodTable{};
    }
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        return faultOf(file.string() + " cannot be read: " + bytes.error().text);
    }
    return parseMyFoods(*bytes);
}

Expected<void> checkMyFood(const FoodRecord& food, const std::vector<FoodRecord>& myFoods, std::string_view tableBytes,
                           std::string_view replacing)
{
    if (auto fields = checkFoodFields(food); !fields) {
        return fields;
    }
    const std::string name = comparableName(food.name);
    // When the name is kept, the search of the user's foods is skipped altogether, which relies on
    // `myFoods` holding no two foods of one name.
    const bool keepsItsName = comparableName(replacing) == name;
    if (!keepsItsName && std::any_of(myFoods.begin(), myFoods.end(),
                                     [&](const FoodRecord& mine) { return comparableName(mine.name) == name; })) {
        return faultOf("the name \"" + food.name + "\" is already one of your foods");
    }
    // The largest bound keeps the protein limit from hiding a table food whose name must be
    // compared. The user's foods are not passed, so these names are the table's alone.
    const MenuSelection group = selectMenuItems(tableBytes, food.group, std::numeric_limits<std::int16_t>::max());
    // Runs even when the food keeps its name, since its group may have changed: a food moved into
    // a group where the table has that name is refused. The same name in another group of the
    // table is allowed.
    if (std::any_of(group.names.begin(), group.names.end(),
                    [&](const std::string& tableName) { return comparableName(tableName) == name; })) {
        return faultOf("the name \"" + food.name + "\" is already a food of the table in " + food.group);
    }
    return {};
}

Expected<std::vector<FoodRecord>> addMyFood(std::vector<FoodRecord> myFoods, FoodRecord food,
                                            std::string_view tableBytes)
{
    // The caller need not fill in the food's `own` and `line`: the checks do not read them, and
    // numbered sets both.
    if (auto checked = checkMyFood(food, myFoods, tableBytes); !checked) {
        return checked.error();
    }
    myFoods.push_back(std::move(food));
    return numbered(std::move(myFoods));
}

Expected<std::vector<FoodRecord>> changeMyFood(std::vector<FoodRecord> myFoods, std::string_view name, FoodRecord food,
                                               std::string_view tableBytes)
{
    const auto changed = findNamed(myFoods, name);
    if (changed == myFoods.end()) {
        return notMine(name);
    }
    // Checked while the old food is still in its place, with `name` as the one being replaced. A
    // fault returns before the assignment, so no half-changed list comes out.
    if (auto checked = checkMyFood(food, myFoods, tableBytes, name); !checked) {
        return checked.error();
    }
    *changed = std::move(food);
    return numbered(std::move(myFoods));
}

Expected<std::vector<FoodRecord>> deleteMyFood(std::vector<FoodRecord> myFoods, std::string_view name)
{
    const auto deleted = findNamed(myFoods, name);
    if (deleted == myFoods.end()) {
        return notMine(name);
    }
    myFoods.erase(deleted);
    return numbered(std::move(myFoods));
}

std::string myFoodsBytes(const std::vector<FoodRecord>& myFoods)
{
    FieldWriter writer;
    for (const FoodRecord& food : myFoods) {
        // The order of the fields must stay that in which the table's reader takes them. `own` and
        // `line` are not written, because parseMyFoods sets them again from the file.
        writer.writeLine({TextField{food.group}, TextField{food.name}, static_cast<double>(food.servingSize),
                          TextField{food.unit}, static_cast<double>(food.grams)});
    }
    return writer.bytes();
}

Expected<Written> writeMyFoods(const fs::path& folder, const std::vector<FoodRecord>& myFoods)
{
    return writeFileDurably(folder / kMyFoodsFileName, myFoodsBytes(myFoods));
}

}  // namespace veltrano
