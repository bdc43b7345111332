/*
 * Tests how the user's own foods are parsed, checked, edited and written, and how they are listed
 * together with the foods of the protein table. Unlike a damaged meals file, a damaged foods file
 * still yields its good lines, so parsing returns foods, the first fault and a count of bad
 * records side by side. Checks and edits work on the constants kMine and kTable, and an edit
 * returns a new list whose line numbers follow the order of the foods. The last tests merge the
 * user's foods with the table's in the group menu, the loaded list and the search, where the
 * table's foods come first within a group.
 */
#include "table/my_foods.h"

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

// A food as a row: group | name | serving size | unit | grams | line, and "own" when it is the user's.
std::string row(const FoodRecord& food)
{
    // The line number is part of the text so that the tests notice when an edit fails to renumber
    // the foods.
    return food.group + " | " + food.name + " | " + std::to_string(food.servingSize) + " | " + food.unit + " | " +
           std::to_string(food.grams) + " | " + std::to_string(food.line) + (food.own ? " | own" : "");
}

std::vector<std::string> rows(const std::vector<FoodRecord>& foods)
{
    std::vector<std::string> rows;
    for (const FoodRecord& food : foods) rows.push_back(row(food));
    return rows;
}

// ---- Reading the user's foods ----------------------------------------------

struct ReadCase {
    const char* name;
    std::string_view bytes;
    std::vector<std::string> rows;
    // The fault with the lowest line number, even when several lines are bad; badRecords counts
    // them all.
    std::optional<Fault> fault;
    // Lines that yielded no food, whether they could not be split into fields or were refused by a
    // check. Blank lines do not count.
    int badRecords;
};

class ParseMyFoodsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseMyFoodsTest, UsesTheGoodLinesAndReportsTheFirstBadOne)
{
    const ReadCase& c = GetParam();
    // No test for success is needed here: parsing hands back a FoodTable even when lines are bad.
    const FoodTable mine = parseMyFoods(c.bytes);
    EXPECT_EQ(rows(mine.foods), c.rows);
    EXPECT_EQ(mine.fault, c.fault);
    EXPECT_EQ(mine.badRecords, c.badRecords);
}

const ReadCase kReadCases[] = {
    {"EmptyFile", "", {}, std::nullopt, 0},
    {"GoodFile",
     "\"Breads\",\"Rye crisp\",2,\"slice\",3\r\n\"Meats\",\"Jerky\",1,\"oz\",9\r\n",
     {"Breads | Rye crisp | 2 | slice | 3 | 1 | own", "Meats | Jerky | 1 | oz | 9 | 2 | own"},
     std::nullopt,
     0},
    {"BrokenLineAmongGoodOnes",
     "\"Breads\",\"Rye crisp\",2,\"slice\",3\r\n\"Dairy\",\"Skyr\",6\r\n\r\n\"Meats\",\"Jerky\",1,\"oz\",9\r\n",
     {"Breads | Rye crisp | 2 | slice | 3 | 1 | own", "Meats | Jerky | 1 | oz | 9 | 4 | own"},
     Fault{2, "the record has 3 of its 5 fields"},
     1},
    {"ByteOrderMarkPassedOver",
     "\xEF\xBB\xBF\"Dairy\",\"Skyr\",6,\"oz\",19\r\n",
     {"Dairy | Skyr | 6 | oz | 19 | 1 | own"},
     std::nullopt,
     0},
    {"GroupNotOneOfTheSix",
     "\"Sweets\",\"Fudge\",1,\"oz\",1\r\n\"Dairy\",\"Skyr\",6,\"oz\",19\r\n",
     {"Dairy | Skyr | 6 | oz | 19 | 2 | own"},
     Fault{1, "the group \"Sweets\" is not one of Breads, Dairy, Fruits, Grains, Meats and Vegetables"},
     1},
    {"GroupSpelledOtherwise",
     "\"dairy\",\"Skyr\",6,\"oz\",19\r\n\"Dairy \",\"Kefir\",8,\"fl oz\",9\r\n",
     {},
     Fault{1, "the group \"dairy\" is not one of Breads, Dairy, Fruits, Grains, Meats and Vegetables"},
     2},
    {"TooManyFields",
     "\"Dairy\",\"Skyr\",6,\"oz\",19,\"extra\"\r\n",
     {},
     Fault{1, "the record has more than 5 fields"},
     1},
    {"NamesWithCommasAndAccents",
     "\"Dairy\",\"Milk, goat's, 2%\",8,\"fl oz\",9\r\n"
     "\"Dairy\",\"Cr\xC3\xA8me fra\xC3\xAE"
     "che, mine\",2,\"tbsp\",1\r\n"
     "\"Meats\",\"Jam\xF3n, sliced\",1,\"oz\",9\r\n",
     {"Dairy | Milk, goat's, 2% | 8 | fl oz | 9 | 1 | own",
      "Dairy | Cr\xC3\xA8me fra\xC3\xAE"
      "che, mine | 2 | tbsp | 1 | 2 | own",
      "Meats | Jam\xF3n, sliced | 1 | oz | 9 | 3 | own"},
     std::nullopt,
     0},
    // The quote ends the text; what stands after it up to the comma is dropped, as in the table.
    {"QuoteInsideANameEndsIt",
     "\"Meats\",\"Joe\"s ham\",3,\"oz\",20\r\n",
     {"Meats | Joe | 3 | oz | 20 | 1 | own"},
     std::nullopt,
     0},
    {"NameUsedOnAnEarlierLine",
     "\"Dairy\",\"Skyr\",6,\"oz\",19\r\n\"Meats\",\"SK\xC3\x9DR\",1,\"oz\",5\r\n",
     {"Dairy | Skyr | 6 | oz | 19 | 1 | own"},
     Fault{2, "the name \"SK\xC3\x9DR\" is already used on line 1"},
     1},
    {"NumbersOutsideTheirRanges",
     "\"Dairy\",\"Vat\",1,\"vat\",2002\r\n\"Dairy\",\"Air\",0,\"cup\",0\r\n\"Dairy\",\"Debt\",1,\"oz\",-1\r\n"
     "\"Dairy\",\"Flour sack\",32767,\"g\",2001\r\n",
     {"Dairy | Flour sack | 32767 | g | 2001 | 4 | own"},
     Fault{1, "the protein grams 2002 are outside 0 to 2001"},
     3},
    {"ReadersFaultAfterARefusedFood",
     "\"Sweets\",\"Fudge\",1,\"oz\",1\r\n\"Dairy\",\"Skyr\"\r\n",
     {},
     Fault{1, "the group \"Sweets\" is not one of Breads, Dairy, Fruits, Grains, Meats and Vegetables"},
     2},
    {"RefusedFoodAfterTheReadersFault",
     "\"Dairy\",\"Skyr\"\r\n\"Sweets\",\"Fudge\",1,\"oz\",1\r\n",
     {},
     Fault{1, "the record has 2 of its 5 fields"},
     2},
};

INSTANTIATE_TEST_SUITE_P(Files, ParseMyFoodsTest, testing::ValuesIn(kReadCases), test::CaseName());

TEST(ReadMyFoodsTest, MissingFileIsNoFoods)
{
    test::TempFolder folder;
    const auto mine = readMyFoods(folder.path());
    // Must stop on failure, because the lines below reach through mine.
    ASSERT_TRUE(mine) << mine.error().text;
    EXPECT_TRUE(mine->foods.empty());
    // A missing file is neither an error of the call nor a fault in the table, just an empty list.
    EXPECT_EQ(mine->fault, std::nullopt);
}

TEST(ReadMyFoodsTest, ReadsTheFileBesideTheRecord)
{
    test::TempFolder folder;
    test::writeBytes(folder.path() / "myfoods.txt", "\"Meats\",\"Jerky\",1,\"oz\",9\r\n\"Meats\",\"Biltong\"\r\n");
    const auto mine = readMyFoods(folder.path());
    ASSERT_TRUE(mine) << mine.error().text;
    EXPECT_EQ(rows(mine->foods), (std::vector<std::string>{"Meats | Jerky | 1 | oz | 9 | 1 | own"}));
    EXPECT_EQ(mine->fault, (Fault{2, "the record has 2 of its 5 fields"}));
}

TEST(ReadMyFoodsTest, FileThatCannotBeReadSaysWhy)
{
    test::TempFolder folder;
    fs::create_directory(folder.path() / "myfoods.txt");
    // Being unable to read the file at all is an error of the call, unlike a bad line, which is a
    // fault inside the table. The message begins with the full path.
    EXPECT_EQ(test::faultIn(readMyFoods(folder.path())),
              faultOf((folder.path() / "myfoods.txt").string() + " cannot be read: it is a folder, not a file"));
}

// ---- Checking a food the user adds or changes ------------------------------

const std::string_view kTable =
    "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
    "\"Dairy\",\"Cr\xC3\xA8me fra\xC3\xAE"
    "che\",2,\"tbsp\",1\r\n"
    "\"Meats\",\"Ham\",3,\"oz\",15\r\n";

const std::vector<FoodRecord> kMine = {
    {"Breads", "Rye crisp", 2, "slice", 3, 1, true},
    {"Meats", "Jerky, home-made", 1, "oz", 9, 2, true},
};

// The meals tests have a CheckCase as well. The unnamed namespace keeps the two types apart when
// both are linked into one program.
struct CheckCase {
    const char* name;
    FoodRecord food;
    // The name of the user's food being changed, empty for a new one. It exempts that food alone
    // from the duplicate check, and no food of the table.
    std::string_view replacing;
    std::optional<std::string> fault;
};

class CheckMyFoodTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckMyFoodTest, AcceptsWhatCanBeKeptAndSaysWhyNot)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(test::faultText(checkMyFood(c.food, kMine, kTable, c.replacing)), c.fault);
}

// Must stay above kCheckCases, which uses it while being built: such objects are initialised in
// the order they are defined within a file. It is a std::string because two literals cannot be
// joined with +.
const std::string kNotAGroup = " is not one of Breads, Dairy, Fruits, Grains, Meats and Vegetables";

// The user's own names must be unique across all groups, so "Rye crisp" is refused in Grains too.
// A table name is taken only within its own group: "Milk" is refused in Dairy and accepted in
// Meats. Both comparisons ignore case, and "Creme Fraiche" also matches the accented table food.
// The ranges include their ends: serving sizes 1 and 32767 pass and 0 fails, grams 0 and 2001
// pass, -1 and 2002 fail.
const CheckCase kCheckCases[] = {
    {"NewFood", {"Dairy", "Kefir", 8, "fl oz", 9}, {}, std::nullopt},
    {"EmptyName", {"Dairy", "", 8, "fl oz", 9}, {}, "the food has no name"},
    {"BlankName", {"Dairy", " \t ", 8, "fl oz", 9}, {}, "the food has no name"},
    {"NameWithDoubleQuote",
     {"Meats", "Joe\"s ham", 3, "oz", 20},
     {},
     "the food's name cannot hold a double quote or a line break"},
    {"NameWithLineFeed",
     {"Meats", "Ham\nhock", 3, "oz", 20},
     {},
     "the food's name cannot hold a double quote or a line break"},
    {"NameWithCarriageReturn",
     {"Meats", "Ham\rhock", 3, "oz", 20},
     {},
     "the food's name cannot hold a double quote or a line break"},
    {"NameWithCommaAndAccents", {"Meats", "Jam\xC3\xB3n, sliced", 1, "oz", 9}, {}, std::nullopt},
    {"UnitWithDoubleQuote",
     {"Meats", "Ham hock", 3, "3\" slice", 20},
     {},
     "the unit cannot hold a double quote or a line break"},
    {"GroupNotOneOfTheSix", {"Sweets", "Fudge", 1, "oz", 1}, {}, "the group \"Sweets\"" + kNotAGroup},
    {"GroupInLowerCase", {"dairy", "Kefir", 8, "fl oz", 9}, {}, "the group \"dairy\"" + kNotAGroup},
    {"GroupWithABlank", {"Dairy ", "Kefir", 8, "fl oz", 9}, {}, "the group \"Dairy \"" + kNotAGroup},
    {"EmptyGroup", {"", "Kefir", 8, "fl oz", 9}, {}, "the group \"\"" + kNotAGroup},
    {"ServingSizeZero", {"Dairy", "Kefir", 0, "fl oz", 9}, {}, "the serving size 0 is outside 1 to 32767"},
    {"ServingSizeNegative", {"Dairy", "Kefir", -8, "fl oz", 9}, {}, "the serving size -8 is outside 1 to 32767"},
    {"ServingSizeOne", {"Dairy", "Kefir", 1, "fl oz", 9}, {}, std::nullopt},
    {"LargestServingSize", {"Dairy", "Kefir", 32767, "fl oz", 9}, {}, std::nullopt},
    {"GramsNegative", {"Dairy", "Kefir", 8, "fl oz", -1}, {}, "the protein grams -1 are outside 0 to 2001"},
    {"GramsZero", {"Dairy", "Kefir", 8, "fl oz", 0}, {}, std::nullopt},
    {"Grams2001", {"Dairy", "Kefir", 8, "fl oz", 2001}, {}, std::nullopt},
    {"Grams2002", {"Dairy", "Kefir", 8, "fl oz", 2002}, {}, "the protein grams 2002 are outside 0 to 2001"},
    {"NameOfOneOfMine",
     {"Breads", "rye CRISP", 1, "slice", 2},
     {},
     "the name \"rye CRISP\" is already one of your foods"},
    {"NameOfOneOfMineInAnotherGroup",
     {"Grains", "Rye crisp", 1, "slice", 2},
     {},
     "the name \"Rye crisp\" is already one of your foods"},
    {"NameOfATableFoodOfTheGroup",
     {"Dairy", "milk", 8, "fl oz", 9},
     {},
     "the name \"milk\" is already a food of the table in Dairy"},
    {"NameOfATableFoodWithoutItsAccents",
     {"Dairy", "Creme Fraiche", 2, "tbsp", 1},
     {},
     "the name \"Creme Fraiche\" is already a food of the table in Dairy"},
    {"NameOfATableFoodOfAnotherGroup", {"Meats", "Milk", 8, "fl oz", 9}, {}, std::nullopt},
    {"ChangedFoodKeepsItsName", {"Breads", "Rye crisp", 3, "slice", 4}, "Rye crisp", std::nullopt},
    {"ChangedFoodTakesTheNameOfAnother",
     {"Meats", "Jerky, home-made", 2, "slice", 3},
     "Rye crisp",
     "the name \"Jerky, home-made\" is already one of your foods"},
    {"ChangedFoodTakesATableName",
     {"Meats", "Ham", 1, "oz", 9},
     "Jerky, home-made",
     "the name \"Ham\" is already a food of the table in Meats"},
};

INSTANTIATE_TEST_SUITE_P(Foods, CheckMyFoodTest, testing::ValuesIn(kCheckCases), test::CaseName());

// ---- Adding, changing and deleting ------------------------------------------

TEST(MyFoodsEditTest, AddPutsTheFoodLastAndMarksIt)
{
    const auto mine = addMyFood(kMine, {"Dairy", "Kefir", 8, "fl oz", 9}, kTable);
    ASSERT_TRUE(mine) << mine.error().text;
    EXPECT_EQ(rows(*mine), (std::vector<std::string>{"Breads | Rye crisp | 2 | slice | 3 | 1 | own",
                                                     "Meats | Jerky, home-made | 1 | oz | 9 | 2 | own",
                                                     "Dairy | Kefir | 8 | fl oz | 9 | 3 | own"}));
}

TEST(MyFoodsEditTest, ChangeKeepsTheFoodsPlace)
{
    const auto mine = changeMyFood(kMine, "rye crisp", {"Grains", "Oat cake", 1, "each", 2}, kTable);
    ASSERT_TRUE(mine) << mine.error().text;
    EXPECT_EQ(rows(*mine), (std::vector<std::string>{"Grains | Oat cake | 1 | each | 2 | 1 | own",
                                                     "Meats | Jerky, home-made | 1 | oz | 9 | 2 | own"}));
}

TEST(MyFoodsEditTest, DeleteNumbersTheLinesAnew)
{
    const auto mine = deleteMyFood(kMine, "Rye crisp");
    ASSERT_TRUE(mine) << mine.error().text;
    EXPECT_EQ(rows(*mine), (std::vector<std::string>{"Meats | Jerky, home-made | 1 | oz | 9 | 1 | own"}));
}

TEST(MyFoodsEditTest, RefusedEditsSayWhy)
{
    // Adding and changing apply the rules of checkMyFood and pass on its message. Changing or
    // deleting a name that is not in the list gets its own message.
    EXPECT_EQ(test::faultText(addMyFood(kMine, {"Dairy", "Milk", 8, "fl oz", 9}, kTable)),
              "the name \"Milk\" is already a food of the table in Dairy");
    EXPECT_EQ(test::faultText(changeMyFood(kMine, "Jerky, home-made", {"Meats", "Jerky", 1, "oz", 2002}, kTable)),
              "the protein grams 2002 are outside 0 to 2001");
    EXPECT_EQ(test::faultText(changeMyFood(kMine, "Biltong", {"Meats", "Biltong", 1, "oz", 9}, kTable)),
              "\"Biltong\" is not one of your foods");
    EXPECT_EQ(test::faultText(deleteMyFood(kMine, "Biltong")), "\"Biltong\" is not one of your foods");
}

// ---- Writing -----------------------------------------------------------------

TEST(WriteMyFoodsTest, WritesTheTablesFormatAndReadsBack)
{
    test::TempFolder folder;
    // The table stands in the same folder so that the test can show, further down, that writing
    // the user's foods leaves it untouched.
    test::writeBytes(folder.path() / "proteintable.txt", kTable);
    const std::vector<FoodRecord> mine = {
        {"Breads", "Rye crisp", 2, "slice", 3, 1, true},
        {"Dairy", "Cr\xC3\xA8me, mine", 1, "tbsp", 0, 2, true},
        {"Meats", "Jerky, home-made", 1, "oz", 2001, 3, true},
    };
    ASSERT_EQ(test::faultIn(writeMyFoods(folder.path(), mine)), std::nullopt);
    EXPECT_EQ(test::readBytes(folder.path() / "myfoods.txt"),
              "\"Breads\",\"Rye crisp\",2,\"slice\",3\r\n"
              "\"Dairy\",\"Cr\xC3\xA8me, mine\",1,\"tbsp\",0\r\n"
              "\"Meats\",\"Jerky, home-made\",1,\"oz\",2001\r\n");
    EXPECT_EQ(test::readBytes(folder.path() / "proteintable.txt"), kTable);
    const auto read = readMyFoods(folder.path());
    ASSERT_TRUE(read) << read.error().text;
    // Compares whole records, which shows that commas, accented bytes and the end values survive
    // the way out and back.
    EXPECT_EQ(read->foods, mine);

    // An empty list must overwrite the three foods written above.
    ASSERT_EQ(test::faultIn(writeMyFoods(folder.path(), {})), std::nullopt);
    EXPECT_EQ(test::readBytes(folder.path() / "myfoods.txt"), "");
}

// ---- Where the user's foods are listed ------------------------------------------

// A listed item as the menu shows it: name | serving size | unit | grams, and "own" when it is the user's.
std::vector<std::string> menuRows(const MenuSelection& menu)
{
    std::vector<std::string> rows;
    // The menu keeps its columns in parallel vectors that share an index. This has to be an
    // EXPECT, because GoogleTest's ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(menu.own.size(), menu.names.size());
    // Stops at the shorter of the two vectors, so a difference in size fails the check above
    // without reading past the end of either.
    for (std::size_t i = 0; i < menu.names.size() && i < menu.own.size(); ++i) {
        rows.push_back(menu.names[i] + " | " + menu.servingSizes[i] + " | " + menu.units[i] + " | " + menu.grams[i] +
                       (menu.own[i] ? " | own" : ""));
    }
    return rows;
}

// The two groups are interleaved, so a listing that took neighbouring foods without looking at
// their group would show the Kefir among the meats. None of the names clashes with a table food of
// the same group.
const std::vector<FoodRecord> kMeatsAndDairy = {
    {"Meats", "Ham jerky", 1, "oz", 9, 1, true},
    {"Dairy", "Kefir", 8, "fl oz", 9, 2, true},
    {"Meats", "Biltong", 1, "oz", 16, 3, true},
};

struct GroupCase {
    const char* name;
    std::string_view group;
    // The most grams a listed food may have, itself included. The cases use 2001, the highest
    // grams a user's food may have, where the bound should leave nothing out.
    std::int16_t bound;
    // What the menu should list, in order: the table's foods of the group, then the user's in the
    // order of their own list.
    std::vector<std::string> rows;
};

class GroupWithMyFoodsTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupWithMyFoodsTest, ListsTheUsersFoodsAfterTheTablesWithinTheBound)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(menuRows(selectMenuItems(kTable, c.group, c.bound, kMeatsAndDairy)), c.rows);
}

// With a bound of 15 the ham at 15 grams stays and the biltong at 16 drops out. With 9 only the
// ham jerky is left, at exactly the bound, and with 8 nothing is. In Dairy the Kefir follows both
// table foods, and a group without foods gives an empty menu and no failure.
const GroupCase kGroupCases[] = {
    {"LimitOff", "Meats", 2001, {"Ham | 3 | oz | 15", "Ham jerky | 1 | oz | 9 | own", "Biltong | 1 | oz | 16 | own"}},
    {"BoundBetweenThem", "Meats", 15, {"Ham | 3 | oz | 15", "Ham jerky | 1 | oz | 9 | own"}},
    {"BoundEqualToTheUsersFood", "Meats", 9, {"Ham jerky | 1 | oz | 9 | own"}},
    {"BoundBelowEveryFood", "Meats", 8, {}},
    {"OtherGroup",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8",
      "Cr\xC3\xA8me fra\xC3\xAE"
      "che | 2 | tbsp | 1",
      "Kefir | 8 | fl oz | 9 | own"}},
    {"GroupWithoutFoods", "Fruits", 2001, {}},
};

INSTANTIATE_TEST_SUITE_P(Groups, GroupWithMyFoodsTest, testing::ValuesIn(kGroupCases), test::CaseName());

TEST(FindFoodWithMyFoodsTest, FindsTheUsersFoodsAfterTheTablesOfTheirGroup)
{
    test::TempFolder work;
    test::writeBytes(work.path() / "proteintable.txt", kTable);
    // The second folder is never created, so the table has to come from the first. The bound of 15
    // applies to the table's foods and the user's alike.
    const auto foods = loadFoods(work.path(), work.path() / "none", 15, kMeatsAndDairy);
    ASSERT_TRUE(foods) << foods.error().text;
    // Biltong's 16 grams are above the bound.
    EXPECT_EQ(rows(foods->foods), (std::vector<std::string>{
                                      "Dairy | Milk | 8 | fl oz | 8 | 1",
                                      "Dairy | Cr\xC3\xA8me fra\xC3\xAE"
                                      "che | 2 | tbsp | 1 | 2",
                                      "Meats | Ham | 3 | oz | 15 | 3",
                                      "Meats | Ham jerky | 1 | oz | 9 | 1 | own",
                                      "Dairy | Kefir | 8 | fl oz | 9 | 2 | own",
                                  }));
    const FoodIndex index(foods->foods);
    // Ham jerky's line 1 comes before Ham's line 3, yet the table's food is first, as in the item list.
    std::vector<std::string> found;
    // The search returns positions in the index's own records, so the names have to be looked up
    // there. The text "am" also matches inside a word, as in "Ham".
    for (const std::size_t i : index.search("am")) found.push_back(index.records()[i].name);
    EXPECT_EQ(found, (std::vector<std::string>{"Ham", "Ham jerky"}));
    // Each food's place in the list of the group click with the same foods and bound.
    EXPECT_EQ(itemListPosition(foods->foods, 3), 1);
    // Food 4 is the Kefir, third in Dairy after the milk and the creme fraiche, hence 2 when
    // counting from 0. Food 3 above is the ham jerky, second in Meats after the ham, hence 1.
    // Foods of other groups in between do not count.
    EXPECT_EQ(itemListPosition(foods->foods, 4), 2);
}

}  // namespace
}  // namespace veltrano
