/*
 * Checks how the protein table is read, how a group's items are selected from it and which of two
 * folders it comes from. The parameterised tests follow one pattern: a struct holds a case, an
 * array lists the cases, and a TEST_P body runs one function on each and compares the result with
 * the expected values, faults included. rows() flattens a selection into one string per item, so
 * its four text columns are compared together. Tests built on TableFolders work on real files in
 * folders of their own, while the others pass the table's text straight in.
 */
#include "table/protein_table.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;

// ---- The bound -------------------------------------------------------------

struct BoundCase {
    const char* name;
    bool limitOn;
    // The balance as text. With the limit on, a caption without a number counts as a balance of 0;
    // with the limit off, it has no effect at all.
    std::string_view caption;
    // The most grams an item may have and still be listed. Being 16 bits wide, it stops at the
    // ends of that range: a balance of 40000 gives 32767.
    std::int16_t bound;
};

// GoogleTest finds PrintTo through argument-dependent lookup, so it must stand in the namespace of
// the case type. Without it a failing case would be reported as raw bytes.
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class MenuBoundTest : public testing::TestWithParam<BoundCase> {};

TEST_P(MenuBoundTest, GivesTheLargestGramsListed)
{
    const BoundCase& c = GetParam();
    EXPECT_EQ(menuBound(c.limitOn, c.caption), c.bound);
}

// Halves go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14, while 7.6 simply goes to
// the nearest, 8. With the limit off the bound is 2001 whatever the caption holds.
const BoundCase kBoundCases[] = {
    {"LimitOffIgnoresBalance", false, "12", 2001},
    {"LimitOffWithEmptyCaption", false, "", 2001},
    {"WholeBalance", true, "46", 46},
    {"HalfGoesDownToEven", true, "12.5", 12},
    {"HalfGoesUpToEven", true, "13.5", 14},
    {"NegativeBalance", true, "-4", -4},
    {"FractionRoundsToNearest", true, "7.6", 8},
    {"CaptionWithoutNumberIsZero", true, "", 0},
    {"BalanceAbove16BitsHeldAtTop", true, "40000", 32767},
    {"BalanceBelow16BitsHeldAtBottom", true, "-40000", -32768},
};

INSTANTIATE_TEST_SUITE_P(Balances, MenuBoundTest, testing::ValuesIn(kBoundCases), test::CaseName());

// ---- Selecting the items of a group ----------------------------------------

// One listed item as the menu shows it: name | serving size | unit | grams.
std::vector<std::string> rows(const MenuSelection& selection)
{
    std::vector<std::string> rows;
    const std::size_t count = selection.names.size();
    // An EXPECT, because the ASSERT macros return without a value and so compile only in functions
    // returning void. The loop below therefore still runs when the lengths differ.
    EXPECT_TRUE(selection.servingSizes.size() == count && selection.units.size() == count &&
                selection.grams.size() == count)
        << "columns of different lengths";
    for (std::size_t i = 0; i < count; ++i) {
        std::string row(selection.names[i]);
        for (const TextList* column : {&selection.servingSizes, &selection.units, &selection.grams}) {
            row += " | ";
            // A column shorter than the names yields "?" here instead of being read past its end,
            // so the failed comparison also shows which entry is absent.
            row += i < column->size() ? (*column)[i] : "?";
        }
        rows.push_back(row);
    }
    return rows;
}

struct SelectCase {
    const char* name;
    // A view, so the text must outlive the case array. String literals do; a view of a temporary
    // std::string would dangle by the time the test runs.
    std::string_view table;
    std::string_view group;
    std::int16_t bound;
    std::vector<std::string> rows;
    // Only the first fault is kept, with its line counted from 1. It is nullopt when no fault
    // concerns the chosen group.
    std::optional<Fault> fault;
    int badRecords;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectMenuItemsTest : public testing::TestWithParam<SelectCase> {};

// A bad record does not end the selection, and the sound ones before and after it are still
// listed. So rows, fault and count are checked in every case, whether or not a fault is expected.
TEST_P(SelectMenuItemsTest, ListsTheGroupsItemsAndReportsTheFirstFault)
{
    const SelectCase& c = GetParam();
    const MenuSelection selection = selectMenuItems(c.table, c.group, c.bound);
    EXPECT_EQ(rows(selection), c.rows);
    EXPECT_EQ(selection.fault, c.fault);
    EXPECT_EQ(selection.badRecords, c.badRecords);
}

// "Dairy", "dairy" and "Dairy " are three separate groups here, and the Milk line stands twice.
// Choosing Dairy thus gives three rows in file order, Milk both first and last. The commas inside
// the names split no field because the names are quoted.
constexpr std::string_view kMixedTable =
    "\"Dairy\",\"Milk, 2%\",8,\"fl oz\",8\r\n"
    "\"Meats\",\"Chicken, breast\",3,\"oz\",26\r\n"
    "\"Dairy\",\"Cheese, cheddar\",1,\"oz\",7\r\n"
    "\"dairy\",\"Yogurt, lower case group\",8,\"oz\",12\r\n"
    "\"Dairy \",\"Kefir, group with a blank\",8,\"fl oz\",9\r\n"
    "\"Dairy\",\"Milk, 2%\",8,\"fl oz\",8\r\n";

const SelectCase kSelectCases[] = {
    {"EmptyTable", "", "Dairy", 2001, {}, std::nullopt, 0},
    {"ShortLinesOfOtherGroupsPassedOver",
     "Meats\r\nMeats,Ham\r\n \"Fruits\"\r\n\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     std::nullopt,
     0},
    {"FileOrderAndDuplicatesKept",
     kMixedTable,
     "Dairy",
     2001,
     {"Milk, 2% | 8 | fl oz | 8", "Cheese, cheddar | 1 | oz | 7", "Milk, 2% | 8 | fl oz | 8"},
     std::nullopt,
     0},
    {"GroupWithoutItems", kMixedTable, "Fruits", 2001, {}, std::nullopt, 0},
    {"LetterCaseOfGroupMatters",
     kMixedTable,
     "dairy",
     2001,
     {"Yogurt, lower case group | 8 | oz | 12"},
     std::nullopt,
     0},
    {"GramsEqualToBoundListed",
     "\"Meats\",\"Egg\",1,\"large\",12\r\n\"Meats\",\"Ham\",3,\"oz\",13\r\n\"Meats\",\"Tofu\",4,\"oz\",11\r\n",
     "Meats",
     12,
     {"Egg | 1 | large | 12", "Tofu | 4 | oz | 11"},
     std::nullopt,
     0},
    {"NegativeBoundListsOnlyThatFewGrams",
     "\"Meats\",\"Minus four\",1,\"oz\",-4\r\n\"Meats\",\"Minus three\",1,\"oz\",-3\r\n"
     "\"Meats\",\"Zero\",1,\"oz\",0\r\n",
     "Meats",
     -4,
     {"Minus four | 1 | oz | -4"},
     std::nullopt,
     0},
    {"LimitOffLists2001ButNot2002",
     "\"Grains\",\"Sack of flour\",50,\"lb\",2001\r\n\"Grains\",\"Silo of wheat\",1,\"ton\",2002\r\n",
     "Grains",
     menuBound(false, ""),
     {"Sack of flour | 50 | lb | 2001"},
     std::nullopt,
     0},
    {"ZeroServingSizeListed",
     "\"Fruits\",\"Lemon zest\",0,\"tbsp\",0\r\n",
     "Fruits",
     2001,
     {"Lemon zest | 0 | tbsp | 0"},
     std::nullopt,
     0},
    {"NumberFieldsWithoutNumberReadAsZero",
     "\"Dairy\",\"Water\",,\"cup\",\r\n\"Dairy\",\"Ice\",some,\"cup\",none\r\n",
     "Dairy",
     2001,
     {"Water | 0 | cup | 0", "Ice | 0 | cup | 0"},
     std::nullopt,
     0},
    {"QuotedNumbersAndUnquotedTexts",
     "Dairy,Milk,\"8\",fl oz,\"8\"\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     std::nullopt,
     0},
    {"NumbersWrittenOtherwiseListedAsNumberText",
     "\"Dairy\",\"Milk\",08,\"fl oz\",+8\r\n\"Dairy\",\"Whey\",1,\"oz\",-0\r\n"
     "\"Dairy\",\"Curd\",1.5,\"cup\",12.5\r\n\"Dairy\",\"Skyr\", 6 ,\"oz\",019\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "Whey | 1 | oz | 0", "Curd | 2 | cup | 12", "Skyr | 6 | oz | 19"},
     std::nullopt,
     0},
    {"CarriageReturnEndsARecord",
     "\"Dairy\",\"Milk\r\",8,\"fl oz\",8\r\n\"Dairy\",\"Cheese\",1,\"oz\",7\r\r\n",
     "Dairy",
     2001,
     {"Cheese | 1 | oz | 7"},
     Fault{1, "the item name cannot be read: a line ends inside a quoted text"},
     1},
    {"EightBitNamesPassedThrough",
     "\"Dairy\",\"Cr\xe8me fra\xee"
     "che\",2,\"tbsp\",1\r\n\"Dairy\",\"Sk\xc3\xbdr\",6,\"oz\",19\r\n",
     "Dairy",
     2001,
     {"Cr\xe8me fra\xee"
      "che | 2 | tbsp | 1",
      "Sk\xc3\xbdr | 6 | oz | 19"},
     std::nullopt,
     0},
    {"LoneLineFeedsEndLinesToo",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8\n\"Dairy\",\"Cheese\",1,\"oz\",7\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "Cheese | 1 | oz | 7"},
     std::nullopt,
     0},
    {"LastLineWithoutLineEnd",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n\"Dairy\",\"Cheese\",1,\"oz\",7",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "Cheese | 1 | oz | 7"},
     std::nullopt,
     0},
    {"EmptyAndBlankLinesSkippedButCounted",
     "\r\n\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n  \r\n\"Dairy\",\"Cheese\",1\r\n\r\n   ",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     Fault{4, "the record has 3 of its 5 fields"},
     1},
    {"RecordCutShortInTheMiddle",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
     "\"Dairy\",\"Cheese\",1,\"oz\"\r\n"
     "\"Dairy\",\"Butter\",1,\"tbsp\",0\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "Butter | 1 | tbsp | 0"},
     Fault{2, "the record has 4 of its 5 fields"},
     1},
    {"RecordCutShortByTheEndOfTheFile",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n\"Dairy\",\"Cheese\",1",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     Fault{2, "the record has 3 of its 5 fields"},
     1},
    {"FaultsOfOtherGroupsLeftForTheirOwnClick",
     "\"Meats\",\"Ham\"\r\n\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     std::nullopt,
     0},
    {"FaultOfTheChosenGroupAfterAnotherGroupsFault",
     "\"Meats\",\"Ham\"\r\n\"Dairy\",\"Milk\",8,\"fl oz\"\r\n\"Meats\",\"Beef\",3,\"oz\",22\r\n",
     "Meats",
     2001,
     {"Beef | 3 | oz | 22"},
     Fault{1, "the record has 2 of its 5 fields"},
     1},
    {"UnreadableGroupFieldReported",
     "\"Dairy,Milk,8,fl oz,8\r\n\"Dairy\",\"Cheese\",1,\"oz\",7\r\n",
     "Dairy",
     2001,
     {"Cheese | 1 | oz | 7"},
     Fault{1, "the group cannot be read: a line ends inside a quoted text"},
     1},
    {"LineWithMoreThanFiveFields",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8,\"extra\"\r\n\"Dairy\",\"Cheese\",1,\"oz\",7\r\n",
     "Dairy",
     2001,
     {"Cheese | 1 | oz | 7"},
     Fault{1, "the record has more than 5 fields"},
     1},
    {"GramsOutside16Bits",
     "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n\"Dairy\",\"Whey vat\",1,\"vat\",40000\r\n"
     "\"Dairy\",\"Cheese\",1,\"oz\",7\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "Cheese | 1 | oz | 7"},
     Fault{2, "the protein grams 40000 are outside -32768 to 32767"},
     1},
    {"FirstOfSeveralFaultsReported",
     "\"Dairy\",\"Tanker\",70000,\"fl oz\",8\r\n\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
     "\"Dairy\",\"Debt\",1,\"oz\",-32769\r\n\"Dairy\",\"Cheese\"\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8"},
     Fault{1, "the serving size 70000 is outside -32768 to 32767"},
     3},
    {"ByteOrderMarkBeforeTheFirstLinePassedOver",
     "\xEF\xBB\xBF\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n\"Dairy\",\"\xEF\xBB\xBFWhey\",1,\"oz\",24\r\n",
     "Dairy",
     2001,
     {"Milk | 8 | fl oz | 8", "\xEF\xBB\xBFWhey | 1 | oz | 24"},
     std::nullopt,
     0},
    {"UnclosedQuoteSpoilsOnlyItsLine",
     "\"Dairy\",\"Milk,8,fl oz,8\r\n\"Dairy\",\"Cheese\",1,\"oz\",7\r\n",
     "Dairy",
     2001,
     {"Cheese | 1 | oz | 7"},
     Fault{1, "the item name cannot be read: a line ends inside a quoted text"},
     1},
};

INSTANTIATE_TEST_SUITE_P(Tables, SelectMenuItemsTest, testing::ValuesIn(kSelectCases), test::CaseName());

TEST(SelectMenuItemsLinesTest, CutsLinesOfEveryLengthAndCountsThem)
{
    // Names of 0 to 199 bytes give lines of many lengths, long and short;
    // blank lines and a record cut short near the end count as lines, and
    // the last line has no line end.
    std::string table;
    std::vector<std::string> expected;
    // 400 is no multiple of 9, so the last line is a record and not a blank one, which lets the
    // test cover a record that ends with the text.
    constexpr int kLines = 400;
    // Behind 43 blank lines, at 9, 18 and so on up to 387, so the fault carries this number only
    // if each of them was counted.
    constexpr int kCutShort = 389;
    for (int line = 1; line <= kLines; ++line) {
        const std::string name(static_cast<std::size_t>(line * 37 % 200), static_cast<char>('a' + line % 26));
        const std::string grams = std::to_string(line);
        if (line == kCutShort) {
            table += "\"Dairy\",\"" + name + "\",1\r\n";
        } else if (line % 9 == 0) {
            table += line % 2 == 0 ? "\r\n" : "\n";
        } else {
            table += "\"Dairy\",\"" + name + "\",1,\"oz\"," + grams + (line == kLines ? "" : "\r\n");
            expected.push_back(name + " | 1 | oz | " + grams);
        }
    }
    // The grams equal the line number and so reach 400 at most. A bound of 2001 leaves no record
    // out, and a missing row can only come from the cutting of lines.
    const MenuSelection selection = selectMenuItems(table, "Dairy", 2001);
    EXPECT_EQ(rows(selection), expected);
    // An ASSERT, since the next check reads through the optional and must not be reached when it
    // is empty.
    ASSERT_TRUE(selection.fault.has_value());
    EXPECT_EQ(selection.fault->line, kCutShort);
    EXPECT_EQ(selection.badRecords, 1);
}

// ---- Reading single records and every record --------------------------------

struct RecordCase {
    const char* name;
    std::string_view line;
    std::optional<TableRecord> record;
    // Set in just those cases where record is empty, as the test reads it unchecked on that
    // branch. It holds the text alone, the line being 0 in all of them.
    std::optional<std::string> fault;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Blanks around unquoted fields are dropped, so " Fruits " reads as "Fruits". A quote still open
// where the text stops is told as "the file ends early", unlike one open at a line end, which the
// selection cases report as "a line ends inside a quoted text".
const RecordCase kRecordCases[] = {
    {"CrLfEnded", "\"Dairy\",\"Milk, 2%\",8,\"fl oz\",8\r\n", TableRecord{"Dairy", "Milk, 2%", 8, "fl oz", 8}, {}},
    {"NoLineEnd", "\"Meats\",\"Ham\",3,\"oz\",-2", TableRecord{"Meats", "Ham", 3, "oz", -2}, {}},
    {"UnquotedFieldsAndBlanks",
     " Fruits , Apple ,1.5, medium ,0\n",
     TableRecord{"Fruits", "Apple", 2, "medium", 0},
     {}},
    {"ShortRecord", "\"Dairy\",\"Milk\",8\r\n", {}, "the record has 3 of its 5 fields"},
    {"LongRecord", "\"Dairy\",\"Milk\",8,\"oz\",8,9\r\n", {}, "the record has more than 5 fields"},
    {"GramsBeyond16Bits",
     "\"Dairy\",\"Milk\",8,\"oz\",40000\r\n",
     {},
     "the protein grams 40000 are outside -32768 to 32767"},
    {"QuoteNotClosed", "\"Dairy\",\"Milk", {}, "the item name cannot be read: the file ends early"},
};

class ReadTableRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(ReadTableRecordTest, ReadsTheFiveFieldsOrSaysWhyNot)
{
    const RecordCase& c = GetParam();
    const auto record = readTableRecord(c.line);
    // Stops the test when success and failure do not match the case. After this line c.record
    // alone tells whether the value or the error may be read.
    ASSERT_EQ(record.has_value(), c.record.has_value()) << (record ? "" : record.error().text);
    if (c.record) {
        EXPECT_EQ(*record, *c.record);
    } else {
        // The line is 0 because the function sees one record by itself and cannot know its place
        // in a table. The parentheses keep the preprocessor from taking the comma inside the
        // braces as the start of another macro argument.
        EXPECT_EQ(record.error(), (Fault{0, *c.fault}));
    }
}

INSTANTIATE_TEST_SUITE_P(Records, ReadTableRecordTest, testing::ValuesIn(kRecordCases), test::CaseName());

TEST(ReadAllRecordsTest, ReadsEveryGroupAndCountsEveryBadRecord)
{
    // A bad record of any group counts, unlike in a group's selection.
    const std::string_view table =
        "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
        "\r\n"
        "\"Meats\",\"Ham\",3\r\n"
        "\"Meats\",\"Beef\",3,\"oz\",21\r\n"
        "\"Fruits\",\"Apple\",1,\"medium\",70000\r\n"
        "\"Grains\",\"Oats\",1,\"cup\",6";
    const TableRecords all = readAllRecords(table);
    EXPECT_EQ(all.records, (std::vector<TableRecord>{{"Dairy", "Milk", 8, "fl oz", 8, 1},
                                                     {"Meats", "Beef", 3, "oz", 21, 4},
                                                     {"Grains", "Oats", 1, "cup", 6, 6}}));
    EXPECT_EQ(all.fault, (Fault{3, "the record has 3 of its 5 fields"}));
    // Ham with its 3 fields and Apple with its 70000 grams, two records of different groups.
    EXPECT_EQ(all.badRecords, 2);
}

// ---- Where the table is found ----------------------------------------------

enum class Found { Work, Shipped, Nothing };

struct FindCase {
    const char* name;
    bool tableInWork;
    bool tableShipped;
    Found found;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// A work folder and a shipped folder of their own for each case, removed afterwards.
class TableFolders : public testing::Test {
protected:
    // create_directory makes a single level and needs the parent to exist. m_root is a member and
    // so is already built when SetUp runs.
    void SetUp() override
    {
        fs::create_directory(work());
        fs::create_directory(shipped());
    }

    fs::path work() const { return m_root.path() / "work"; }
    fs::path shipped() const { return m_root.path() / "share"; }

private:
    test::TempFolder m_root;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test.
// TestWithParam would bring in Test a second time and make the base ambiguous.
class FindProteinTableTest : public TableFolders, public testing::WithParamInterface<FindCase> {};

void putTable(const fs::path& folder)
{
    test::writeBytes(folder / kProteinTableFileName, "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n");
}

TEST_P(FindProteinTableTest, PrefersTheUsersOwnTable)
{
    const FindCase& c = GetParam();
    if (c.tableInWork) {
        putTable(work());
    }
    if (c.tableShipped) {
        putTable(shipped());
    }
    const auto found = findProteinTable(work(), shipped());
    switch (c.found) {
        case Found::Work:
            // The name is spelled out here, so a changed kProteinTableFileName fails the test even
            // though putTable would follow the change.
            EXPECT_EQ(found, work() / "proteintable.txt");
            break;
        case Found::Shipped:
            EXPECT_EQ(found, shipped() / "proteintable.txt");
            break;
        case Found::Nothing:
            EXPECT_EQ(found, std::nullopt);
            break;
    }
}

// All four combinations of the two flags; the shipped table is expected only where the work folder
// has none.
const FindCase kFindCases[] = {
    {"BothThereUsersOwnWins", true, true, Found::Work},
    {"OnlyTheUsersOwn", true, false, Found::Work},
    {"OnlyTheShippedOne", false, true, Found::Shipped},
    {"Neither", false, false, Found::Nothing},
};

INSTANTIATE_TEST_SUITE_P(Folders, FindProteinTableTest, testing::ValuesIn(kFindCases), test::CaseName());

TEST_F(TableFolders, LoadMenuSelectsFromTheUsersOwnTable)
{
    putTable(shipped());
    test::writeBytes(work() / kProteinTableFileName,
                     "\"Dairy\",\"Kefir\",8,\"fl oz\",9\r\n"
                     "\"Dairy\",\"Cream\",1,\"tbsp\",0\r\n");
    // The bound of 5 drops Kefir with 9 grams and keeps Cream with 0. The shipped table would give
    // no row at all, as its only item, Milk, has 8 grams, so the result also shows which file was
    // read.
    const auto menu = loadMenu(work(), shipped(), "Dairy", 5);
    ASSERT_TRUE(menu) << menu.error().text;
    EXPECT_EQ(rows(*menu), (std::vector<std::string>{"Cream | 1 | tbsp | 0"}));
    EXPECT_EQ(menu->fault, std::nullopt);
}

TEST_F(TableFolders, LoadMenuListsTheUsersOwnFoodsAfterTheTables)
{
    test::writeBytes(work() / kProteinTableFileName, "\"Dairy\",\"Kefir\",8,\"fl oz\",9\r\n");
    const std::vector<FoodRecord> mine = {{"Dairy", "Skyr, mine", 6, "oz", 19, 1, true},
                                          {"Dairy", "Whey, mine", 1, "scoop", 24, 2, true}};
    // The bound holds for the user's own foods as well: of the two, Skyr with 19 grams is within
    // 20 and Whey with 24 is left out.
    const auto menu = loadMenu(work(), shipped(), "Dairy", 20, mine);
    ASSERT_TRUE(menu) << menu.error().text;
    EXPECT_EQ(rows(*menu), (std::vector<std::string>{"Kefir | 8 | fl oz | 9", "Skyr, mine | 6 | oz | 19"}));
    // Runs parallel to the listed items and marks those that come from the user's foods. The
    // dropped Whey leaves no entry behind.
    EXPECT_EQ(menu->own, (std::vector<bool>{false, true}));
}

TEST_F(TableFolders, LoadMenuWithoutATableSaysWhereToCopyIt)
{
    const auto menu = loadMenu(work(), shipped(), "Dairy", 2001);
    ASSERT_FALSE(menu);
    EXPECT_EQ(menu.error(),
              (Fault{0, "Protein Value Table Data File is missing! Copy proteintable.txt to " + work().string()}));
}

TEST_F(TableFolders, FolderOfTheTablesNameIsNoTable)
{
    // A folder of this name would pass a mere test for existence. It has to be passed over in
    // favour of the shipped file, although the work folder comes first.
    fs::create_directory(work() / kProteinTableFileName);
    putTable(shipped());
    EXPECT_EQ(findProteinTable(work(), shipped()), shipped() / "proteintable.txt");
}

}  // namespace
}  // namespace veltrano
