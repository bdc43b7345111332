/*
 * Takes the user's saved meals from text to text: bytes of meals.txt are parsed into Meal values,
 * checked, edited and written back, with either the result or the fault compared at each stage.
 * Wide sets of inputs sit in case tables run by parameterized tests, while file handling and edits
 * have tests of their own. Parsed and edited lists are compared through mealTexts. The constant
 * kMeals is the common starting list for checks and edits; an edit hands back a new list or a
 * fault. Tests that touch the disk each work in their own TempFolder.
 */
#include "table/meals.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// A meal as one text: name: food grams; food grams; ...
std::string mealText(const Meal& meal)
{
    // A meal without foods comes out as its name and colon alone. Names go in unescaped, which is
    // enough for comparing but not for reading the text back.
    std::string text = meal.name + ":";
    for (const DietEntry& entry : meal.entries) text += " " + entry.Name + " " + std::to_string(entry.Grams) + ";";
    return text;
}

std::vector<std::string> mealTexts(const std::vector<Meal>& meals)
{
    std::vector<std::string> texts;
    for (const Meal& meal : meals) texts.push_back(mealText(meal));
    return texts;
}

// ---- Reading ---------------------------------------------------------------

struct ParseCase {
    // GoogleTest wants the names of parameterized tests unique within a suite and made of letters,
    // digits and underscores, so a new case must be named that way.
    const char* name;
    std::string_view bytes;
    // The meals in the form mealText gives them. Must stay empty when a fault is expected, because
    // a failed parse is compared as an empty list.
    std::vector<std::string> meals;
    // The line number and text of the expected fault; nullopt when the bytes must parse.
    std::optional<Fault> fault;
};

class ParseMealsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseMealsTest, ReadsEveryMealOrSaysWhereTheFileIsDamaged)
{
    const ParseCase& c = GetParam();
    const auto meals = parseMeals(c.bytes);
    EXPECT_EQ(test::faultIn(meals), c.fault);
    // Runs for failed parses too: one damaged meal gives up the whole file, so no meals read
    // before the damage are handed out.
    EXPECT_EQ(mealTexts(meals ? *meals : std::vector<Meal>{}), c.meals);
}

const ParseCase kParseCases[] = {
    {"EmptyFile", "", {}, std::nullopt},
    {"OneMeal",
     "\"Breakfast\",3\r\n\"Egg, hard-boiled\",6\r\n\"Rye bread\",3\r\n\"Milk, 2%\",8\r\n",
     {"Breakfast: Egg, hard-boiled 6; Rye bread 3; Milk, 2% 8;"},
     std::nullopt},
    {"TwoMealsThenBlankLines",
     "\"Breakfast\",1\r\n\"Egg\",6\r\n\"Lunch\",2\r\n\"Cr\xC3\xA8me fra\xC3\xAE"
     "che\",1\r\n\"Jam\xF3n\",9\r\n\r\n  \r\n",
     {"Breakfast: Egg 6;",
      "Lunch: Cr\xC3\xA8me fra\xC3\xAE"
      "che 1; Jam\xF3n 9;"},
     std::nullopt},
    {"ByteOrderMarkPassedOver", "\xEF\xBB\xBF\"Breakfast\",1\r\n\"Egg\",6\r\n", {"Breakfast: Egg 6;"}, std::nullopt},
    {"ByteOrderMarkBeforeASecondMealIsDamage",
     "\"Breakfast\",1\r\n\"Egg\",6\r\n\xEF\xBB\xBF\"Lunch\",1\r\n\"Ham\",20\r\n",
     {},
     Fault{3, "the meal's name cannot hold a double quote or a line break"}},
    {"LastLineWithoutLineEnd", "\"Breakfast\",1\r\n\"Egg\",6", {"Breakfast: Egg 6;"}, std::nullopt},
    {"FewerFoodsThanCounted", "\"Breakfast\",3\r\n\"Egg\",6\r\n\"Rye\",3\r\n", {}, Fault{4, "the file ends early"}},
    {"CountOfNoFoods", "\"Nothing\",0\r\n", {}, Fault{1, "the count 0 is outside 1 to 100"}},
    {"CountAboveTheLimit", "\"Feast\",101\r\n\"Egg\",6\r\n", {}, Fault{1, "the count 101 is outside 1 to 100"}},
    {"FoodLineWithThreeFields",
     "\"Breakfast\",1\r\n\"Egg\",6,7\r\n",
     {},
     Fault{2, "the line holds more fields than it should"}},
    {"MealLineWithoutCount",
     "\"Breakfast\"\r\n\"Egg\",6\r\n",
     {},
     Fault{1, "the line holds fewer fields than it should"}},
    {"GramsBeyond16Bits",
     "\"Breakfast\",2\r\n\"Egg\",6\r\n\"Vat\",40000\r\n",
     {},
     Fault{3, "40000 is outside -32768 to 32767"}},
    {"SecondMealOfTheSameName",
     "\"Breakfast\",1\r\n\"Egg\",6\r\n\"BREAKFAST\",1\r\n\"Rye\",3\r\n",
     {},
     Fault{3, "the name \"BREAKFAST\" is already one of your meals"}},
    {"MealWithoutName", "\"\",1\r\n\"Egg\",6\r\n", {}, Fault{1, "the meal has no name"}},
    {"FoodWithNegativeGrams",
     "\"Breakfast\",2\r\n\"Egg\",6\r\n\"Fix\",-3\r\n",
     {},
     Fault{3, "food 2 of the meal has -3 grams, outside 0 to 32767"}},
    {"FirstFoodWithNegativeGramsOfASecondMeal",
     "\"Breakfast\",1\r\n\"Egg\",6\r\n\"Lunch\",2\r\n\"Oats\",-6\r\n\"Rye\",3\r\n",
     {},
     Fault{4, "food 1 of the meal has -6 grams, outside 0 to 32767"}},
    {"FoodWithoutName",
     "\"Breakfast\",3\r\n\"Egg\",6\r\n\"Rye\",3\r\n\"\",2\r\n",
     {},
     Fault{4, "food 3 of the meal has no name"}},
};

INSTANTIATE_TEST_SUITE_P(Files, ParseMealsTest, testing::ValuesIn(kParseCases), test::CaseName());

TEST(ReadMealsTest, MissingFileIsNoMeals)
{
    test::TempFolder folder;
    EXPECT_EQ(test::valueOf(readMeals(folder.path())), std::vector<Meal>{});
}

TEST(ReadMealsTest, DamagedFileIsReportedAndKeptAside)
{
    test::TempFolder folder;
    const fs::path file = folder.path() / "meals.txt";
    test::writeBytes(file, "\"Breakfast\",2\r\n\"Egg\",6\r\n");
    EXPECT_EQ(test::faultIn(readMeals(folder.path())), (Fault{3, "the file ends early"}));
    // The time stamp is passed in as text, which makes the new file name predictable.
    const auto aside = keepFileAside(file, "20261225-081500");
    ASSERT_TRUE(aside) << aside.error().text;
    EXPECT_EQ(*aside, folder.path() / "meals.txt.damaged-20261225-081500");
    EXPECT_EQ(test::readBytes(*aside), "\"Breakfast\",2\r\n\"Egg\",6\r\n");
    // With the damaged file moved away, the folder reads like one that never had meals, so the
    // program can carry on with an empty list.
    EXPECT_EQ(test::valueOf(readMeals(folder.path())), std::vector<Meal>{});
}

TEST(ReadMealsTest, FileThatCannotBeReadSaysWhy)
{
    test::TempFolder folder;
    // A folder in the file's place makes opening fail whatever rights the user running the tests
    // has.
    fs::create_directory(folder.path() / "meals.txt");
    EXPECT_EQ(test::faultIn(readMeals(folder.path())), faultOf("cannot be opened: it is a folder, not a file"));
}

// ---- Checking ----------------------------------------------------------------

const std::vector<Meal> kMeals = {
    {"Breakfast", {{"Egg", 6}, {"Rye", 3}}},
    {"Lunch", {{"Ham sandwich", 20}}},
};

// The round brackets pick the constructor that repeats one entry `count` times. The count must not
// be negative, since the cast would turn it into a huge size.
std::vector<DietEntry> eggs(int count) { return std::vector<DietEntry>(static_cast<std::size_t>(count), {"Egg", 6}); }

struct CheckCase {
    const char* name;
    Meal meal;
    // The name of the meal in kMeals that is being changed, left out of the search for duplicates;
    // empty for a new meal.
    std::string_view replacing;
    std::optional<std::string> fault;
};

class CheckMealTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckMealTest, AcceptsWhatCanBeKeptAndSaysWhyNot)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(test::faultText(checkMeal(c.meal, kMeals, c.replacing)), c.fault);
}

// Names are compared without regard to case or accents, so both "BREAKFAST" and the accented Lunch
// collide with kMeals. A changed meal may keep its own name, even in another case, but not take
// another meal's. The limits are tried on both sides: 100 foods pass and 101 do not, 0 and 32767
// grams pass and -1 does not.
const CheckCase kCheckCases[] = {
    {"NewMeal", {"Supper", {{"Trout, baked", 22}, {"Rice", 4}}}, {}, std::nullopt},
    {"EmptyName", {"", {{"Egg", 6}}}, {}, "the meal has no name"},
    {"BlankName", {"  ", {{"Egg", 6}}}, {}, "the meal has no name"},
    {"NameWithDoubleQuote",
     {"Mum's \"big\" one", {{"Egg", 6}}},
     {},
     "the meal's name cannot hold a double quote or a line break"},
    {"NameOfAnotherMeal", {"BREAKFAST", {{"Egg", 6}}}, {}, "the name \"BREAKFAST\" is already one of your meals"},
    {"NameOfAnotherMealWithAccents",
     {"L\xC3\xBCnch", {{"Egg", 6}}},
     {},
     "the name \"L\xC3\xBCnch\" is already one of your meals"},
    {"NoFoods", {"Supper", {}}, {}, "the meal holds no foods"},
    {"HundredFoods", {"Supper", eggs(100)}, {}, std::nullopt},
    {"HundredAndOneFoods", {"Supper", eggs(101)}, {}, "the meal holds 101 foods, more than 100"},
    {"FoodWithoutName", {"Supper", {{"Egg", 6}, {"", 5}}}, {}, "food 2 of the meal has no name"},
    {"FoodNameWithLineBreak",
     {"Supper", {{"Egg\r\nRye", 6}}},
     {},
     "food 1 of the meal's name cannot hold a double quote or a line break"},
    {"FoodWithNegativeGrams", {"Supper", {{"Fix", -1}}}, {}, "food 1 of the meal has -1 grams, outside 0 to 32767"},
    {"FoodsAtTheEndsOfTheRange", {"Supper", {{"Water", 0}, {"Vat", 32767}}}, {}, std::nullopt},
    {"ChangedMealKeepsItsName", {"breakfast", {{"Egg", 12}}}, "Breakfast", std::nullopt},
    {"ChangedMealTakesTheNameOfAnother",
     {"Lunch", {{"Egg", 12}}},
     "Breakfast",
     "the name \"Lunch\" is already one of your meals"},
};

INSTANTIATE_TEST_SUITE_P(Meals, CheckMealTest, testing::ValuesIn(kCheckCases), test::CaseName());

// ---- Adding, renaming, changing and deleting -------------------------------

TEST(MealEditTest, AddPutsTheMealLast)
{
    // The result is unwrapped only if there is one; a refused edit shows up as an empty list in
    // the comparison instead of undefined behaviour.
    const auto meals = addMeal(kMeals, {"Supper", {{"Rice", 4}}});
    EXPECT_EQ(mealTexts(meals ? *meals : std::vector<Meal>{}),
              (std::vector<std::string>{"Breakfast: Egg 6; Rye 3;", "Lunch: Ham sandwich 20;", "Supper: Rice 4;"}));
}

TEST(MealEditTest, RenameKeepsThePlaceAndTheFoods)
{
    // The meal is looked up as "breakfast" though it is stored as "Breakfast": finding a meal
    // ignores case, and the new name is stored as given.
    const auto meals = renameMeal(kMeals, "breakfast", "Early breakfast");
    EXPECT_EQ(mealTexts(meals ? *meals : std::vector<Meal>{}),
              (std::vector<std::string>{"Early breakfast: Egg 6; Rye 3;", "Lunch: Ham sandwich 20;"}));
}

TEST(MealEditTest, ChangeKeepsThePlace)
{
    // The new meal bears the name of the one it replaces, which is allowed only because that one
    // is left out of the duplicate check.
    const auto meals = changeMeal(kMeals, "Breakfast", {"Breakfast", {{"Oats", 5}}});
    EXPECT_EQ(mealTexts(meals ? *meals : std::vector<Meal>{}),
              (std::vector<std::string>{"Breakfast: Oats 5;", "Lunch: Ham sandwich 20;"}));
}

TEST(MealEditTest, DeleteTakesTheMealOut)
{
    const auto meals = deleteMeal(kMeals, "Lunch");
    EXPECT_EQ(mealTexts(meals ? *meals : std::vector<Meal>{}), (std::vector<std::string>{"Breakfast: Egg 6; Rye 3;"}));
}

// An edit can fail in two ways: the meal it names is not in the list, or the meal that would
// result breaks a rule of checkMeal. Both must come back as a fault with its text.
TEST(MealEditTest, RefusedEditsSayWhy)
{
    EXPECT_EQ(test::faultText(addMeal(kMeals, {"Lunch", {{"Rice", 4}}})),
              "the name \"Lunch\" is already one of your meals");
    EXPECT_EQ(test::faultText(renameMeal(kMeals, "Breakfast", "Lunch")),
              "the name \"Lunch\" is already one of your meals");
    EXPECT_EQ(test::faultText(renameMeal(kMeals, "Brunch", "Late")), "\"Brunch\" is not one of your meals");
    EXPECT_EQ(test::faultText(changeMeal(kMeals, "Lunch", {"Lunch", {}})), "the meal holds no foods");
    EXPECT_EQ(test::faultText(changeMeal(kMeals, "Brunch", {"Brunch", {{"Rice", 4}}})),
              "\"Brunch\" is not one of your meals");
    EXPECT_EQ(test::faultText(deleteMeal(kMeals, "Brunch")), "\"Brunch\" is not one of your meals");
}

// ---- Whether a meal fits into today's list ---------------------------------

struct FitCase {
    const char* name;
    int foods;
    int todayCount;
    std::optional<std::string> fault;
};

class MealFitsTest : public testing::TestWithParam<FitCase> {};

TEST_P(MealFitsTest, TakesNoMoreThanTodaysHundredEntries)
{
    const FitCase& c = GetParam();
    // The foods are only counted here, so repeating one entry is enough.
    EXPECT_EQ(test::faultText(checkMealFits(Meal{"Feast", eggs(c.foods)}, c.todayCount)), c.fault);
}

// The limit is 100 entries: 20 foods on top of 80 fill it exactly, while on top of 81 they would
// make 101 with room for 19. A day already holding 101 entries is reported as room for 0, not -1.
const FitCase kFitCases[] = {
    {"EmptyDay", 100, 0, std::nullopt},
    {"FillsTheListExactly", 20, 80, std::nullopt},
    {"OneTooMany", 20, 81,
     "the meal's 20 foods do not fit into today's list, which has room for 19 more of its 100 entries"},
    {"FullList", 1, 100,
     "the meal's 1 foods do not fit into today's list, which has room for 0 more of its 100 entries"},
    {"ListFullerThanTheProgramFillsIt", 1, 101,
     "the meal's 1 foods do not fit into today's list, which has room for 0 more of its 100 entries"},
};

INSTANTIATE_TEST_SUITE_P(Days, MealFitsTest, testing::ValuesIn(kFitCases), test::CaseName());

// ---- Writing -----------------------------------------------------------------

TEST(WriteMealsTest, WritesADayListForEachMealAndReadsBack)
{
    test::TempFolder folder;
    const std::vector<Meal> meals = {
        {"Breakfast", {{"Egg, hard-boiled", 6}, {"Rye bread", 3}, {"Milk, 2%", 8}}},
        {"Cr\xC3\xA8me snack", {{"Water", 0}}},
    };
    // Stops the test when writing fails, as the comparisons below would then look at a file that
    // was never written.
    ASSERT_EQ(test::faultIn(writeMeals(folder.path(), meals)), std::nullopt);
    // The exact bytes are checked as well as the round trip, since a writer and a reader sharing
    // the same mistake would still agree with each other.
    EXPECT_EQ(test::readBytes(folder.path() / "meals.txt"),
              "\"Breakfast\",3\r\n\"Egg, hard-boiled\",6\r\n\"Rye bread\",3\r\n\"Milk, 2%\",8\r\n"
              "\"Cr\xC3\xA8me snack\",1\r\n\"Water\",0\r\n");
    EXPECT_EQ(test::valueOf(readMeals(folder.path())), meals);

    // Saving no meals over the earlier two must leave none of their bytes behind.
    ASSERT_EQ(test::faultIn(writeMeals(folder.path(), {})), std::nullopt);
    EXPECT_EQ(test::readBytes(folder.path() / "meals.txt"), "");
}

}  // namespace
}  // namespace veltrano
