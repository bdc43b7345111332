/*
 * Tests the food search from the folding of letters up to the position of a food in its group's
 * list. Folding and searching are driven by tables of named cases, the searches over a small table
 * that mixes UTF-8 and Windows-1252 names. The later tests load a table file from a temporary
 * folder, with one broken record and one food above every bound, and check what is kept. The
 * positions are checked against the item lists that selectMenuItems builds from the same bytes, so
 * the two ways of listing foods must agree.
 */
#include "table/food_search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/protein_table.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

struct FoldCase {
    const char* name;
    // Raw bytes, in UTF-8 or Windows-1252; `folded` is UTF-8 whichever it was.
    std::string bytes;
    std::string folded;
};

class FoldForSearchTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldForSearchTest, FoldsToPlainLowerCaseLetters)
{
    EXPECT_EQ(foldForSearch(GetParam().bytes), GetParam().folded);
}

// Bytes that are not valid UTF-8 are expected to be read one by one as Windows-1252: in the
// overlong case \xC0 becomes "a" and \xAF comes out as \xC2\xAF. Some literals are cut in two
// because a hex escape takes in every hex digit after it: \xE9 followed directly by "e" would be
// read as one escape. GoogleTest needs the case names to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldForSearchTest,
    testing::Values(
        FoldCase{"asciiCase", "Milk, 2% FAT", "milk, 2% fat"},
        FoldCase{"utf8Latin1Accents", "ÀÉÎÕÜ àéîõü Çç Ññ Ýÿ Øø Ðð", "aeiou aeiou cc nn yy oo dd"},
        FoldCase{"utf8Ligatures", "Æbleskiver Straße Œuf Þorn Ĳssel", "aebleskiver strasse oeuf thorn ijssel"},
        FoldCase{"utf8ExtendedA", "Łódź Škoda Čevapčići İzmir Ğ Ő ſ Ŵ Ÿ", "lodz skoda cevapcici izmir g o s w y"},
        FoldCase{"signsBetweenTheLettersStay", "2×3÷4", "2×3÷4"},
        FoldCase{"nonLatinLettersStay", "Ωμέγα Борщ", "Ωμέγα Борщ"},
        FoldCase{"windows1252Accents",
                 "Cr\xC8me br\xFBl\xE9"
                 "e",
                 "creme brulee"},
        FoldCase{"windows1252HighLetters", "\x8C\x9C \x8A\x9A \x8E\x9E \x9F", "oeoe ss zz y"},
        FoldCase{"windows1252Punctuation", "caf\xE9 \x93\x80\x97\x92",
                 "cafe \xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x94\xE2\x80\x99"},
        FoldCase{"overlongUtf8IsWindows1252", "\xC0\xAF", "a\xC2\xAF"},
        FoldCase{"surrogateIsWindows1252", "\xED\xA0\x80", "i\xC2\xA0\xE2\x82\xAC"},
        FoldCase{"cutSequenceIsWindows1252", "\xC3", "a"},
        FoldCase{"fourByteUtf8Stays", "\xF0\x9F\x8D\x8E Apple", "\xF0\x9F\x8D\x8E apple"}),
    [](const auto& param) { return std::string(param.param.name); });

// A small table with names in UTF-8 and in Windows-1252, in the six groups
// and two others, out of the groups' order.
const std::vector<FoodRecord> kTable = {
    {"Meats", "Chicken breast, roasted", 3, "oz", 26, 1},
    {"Breads", "Sandwich, chicken", 1, "each", 24, 2},
    {"Vegetables", "Chickpeas, boiled", 1, "cup", 15, 3},
    {"Breads", "Chicken roll", 1, "each", 12, 4},
    {"Soups", "Chicken soup", 1, "cup", 6, 5},
    {"Meats", "Chicken thigh", 3, "oz", 21, 6},
    {"Dairy",
     "CR\xC8ME BR\xDBL\xC9"
     "E",
     4, "oz", 4, 7},  // Windows-1252
    {"Dairy", "Crème fraîche", 1, "tbsp", 0, 8},
    {"Fruits", "Açaí berries", 1, "cup", 2, 9},
    {"Meats", "Jam\xF3n serrano", 1, "oz", 9, 10},           // Windows-1252
    {"Desserts", "\x8Cufs \xE0 la neige", 1, "cup", 7, 11},  // Windows-1252
    {"Grains", "Müsli", 1, "cup", 8, 12},
    {"Meats", "Wurst, Weißwurst", 1, "link", 11, 13},
    {"Vegetables", "Smørrebrød topping", 1, "slice", 3, 14},
    {"Breads", "Æbleskiver", 3, "pieces", 5, 15},
    {"Baked goods", "Chicken pie", 1, "slice", 18, 16},
};

struct SearchCase {
    const char* name;
    std::string query;
    std::vector<int> lines;  // of the results, best first
};

class FoodIndexSearchTest : public testing::TestWithParam<SearchCase> {};

// The search gives positions in the index's records; turning them into lines keeps the expected
// lists readable. The vectors are compared in order, so a wrong ranking fails as well as a wrong
// match.
TEST_P(FoodIndexSearchTest, FindsTheNamesHoldingEveryWordBestFirst)
{
    const FoodIndex index(kTable);
    std::vector<int> lines;
    for (const std::size_t position : index.search(GetParam().query))
        lines.push_back(index.records().at(position).line);
    EXPECT_EQ(lines, GetParam().lines);
}

// For "chick" the order is the roll (Breads), breast and thigh (Meats), chickpeas (Vegetables),
// then the pie and the soup (Baked goods before Soups), and last "Sandwich, chicken", which only
// holds the word further on. Only names are searched: "chick bre" finds the breast but not the
// roll, although the roll's group is Breads.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoodIndexSearchTest,
    testing::Values(
        // Starting with the word: Breads, Meats in table order, Vegetables,
        // then the other groups by name; then the names holding it elsewhere.
        SearchCase{"rankedByStartThenGroupThenTable", "chick", {4, 1, 6, 3, 16, 5, 2}},
        SearchCase{"upperCaseQuery", "CHICKEN BREAST", {1}}, SearchCase{"twoWordsEachAPartOfAWord", "chick bre", {1}},
        SearchCase{"wordsInAnyOrder", "bre chick", {1}}, SearchCase{"blanksAroundAndBetween", "  \tchick   thi ", {6}},
        SearchCase{"everyWordMustOccur", "chicken xyz", {}},
        SearchCase{"plainQueryFindsWindows1252AndUtf8Accents", "creme", {7, 8}},
        SearchCase{"accentedQueryFindsUpperCaseWindows1252", "brûlée", {7}},
        SearchCase{"plainUpperQueryFindsWindows1252", "BRULEE", {7}},
        SearchCase{"accentedQueryFindsUtf8", "fraîche crème", {8}}, SearchCase{"utf8AccentsFoldedInName", "acai", {9}},
        SearchCase{"windows1252AccentInName", "jamon", {10}}, SearchCase{"windows1252Ligature", "oeufs a la", {11}},
        SearchCase{"sharpS", "weisswurst", {13}}, SearchCase{"slashedO", "smorrebrod", {14}},
        SearchCase{"ligatureTypedAsTwoLetters", "aeble", {15}}, SearchCase{"ligatureTyped", "æble", {15}},
        SearchCase{"umlautIsItsBaseLetter", "musli", {12}}, SearchCase{"noMatch", "zebra", {}},
        SearchCase{"emptyQueryFindsNothing", "", {}}, SearchCase{"blankQueryFindsNothing", " \t ", {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FoodIndexTest, EmptyTableFindsNothing) { EXPECT_TRUE(FoodIndex({}).search("milk").empty()); }

// ---- The foods the window searches, read as a group click reads them ------

const std::string_view kMixedTable =
    "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
    "\"Meats\",\"Beef\",3,\"oz\",21\r\n"
    "\"Dairy\",\"Brie\",1,\"oz\",6\r\n"
    "\"Dairy\",\"Broken\",1\r\n"
    "\"Meats\",\"Bison\",3,\"oz\",2400\r\n"
    "\"Dairy\",\"Whey\",1,\"scoop\",24\r\n"
    "\"Meats\",\"Ham\",3,\"oz\",15\r\n";

// The folder "none" is never made, so the table can only come from the work folder. The bound of
// 2001 lies between Whey's 24 grams and Bison's 2400.
TEST(LoadFoodsTest, GivesTheFoodsAGroupClickCouldListWithTheirLines)
{
    test::TempFolder work;
    test::writeBytes(work.path() / "proteintable.txt", kMixedTable);
    const auto table = loadFoods(work.path(), work.path() / "none", 2001);
    ASSERT_TRUE(table) << table.error().text;
    std::vector<std::string> names;
    std::vector<int> lines;
    for (const FoodRecord& food : table->foods) {
        names.push_back(food.name);
        lines.push_back(food.line);
    }
    // Bison's 2400 grams are above what any group click lists.
    EXPECT_EQ(names, (std::vector<std::string>{"Milk", "Beef", "Brie", "Whey", "Ham"}));
    // Left-out records still count as lines: Broken is 4 and Bison 5, so the lines go from 3 to 6.
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 6, 7}));
    // Broken has only a group, a name and a quantity. The fault is reported beside the foods and
    // does not stop the records after it from loading.
    EXPECT_EQ(table->fault, (Fault{4, "the record has 3 of its 5 fields"}));
    // Bison is well formed and merely above the bound, so it is not counted as bad.
    EXPECT_EQ(table->badRecords, 1);
}

// Neither folder holds a table here: the work folder is empty and "none" does not exist. The
// message has to name the work folder.
TEST(LoadFoodsTest, MissingTableSaysWhereToCopyIt)
{
    test::TempFolder work;
    const auto table = loadFoods(work.path(), work.path() / "none", 2001);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().text,
              "Protein Value Table Data File is missing! Copy proteintable.txt to " + work.path().string());
}

// Each food's position is the one its group's item list gives it, under any bound.
TEST(ItemListPositionTest, MatchesTheGroupsItemList)
{
    test::TempFolder work;
    test::writeBytes(work.path() / "proteintable.txt", kMixedTable);
    // The bounds leave different lists: 2001 drops only Bison, 20 also drops Beef (21) and Whey
    // (24), and 7 leaves Brie (6) alone.
    for (const std::int16_t bound : {std::int16_t{2001}, std::int16_t{20}, std::int16_t{7}}) {
        const auto table = loadFoods(work.path(), work.path() / "none", bound);
        ASSERT_TRUE(table);
        for (std::size_t i = 0; i < table->foods.size(); ++i) {
            const FoodRecord& food = table->foods[i];
            const MenuSelection menu = selectMenuItems(kMixedTable, food.group, bound);
            const auto position = static_cast<std::size_t>(itemListPosition(table->foods, i));
            // Stops before the index below could run past the names. A negative position would
            // turn into a huge one in the cast and be caught here too.
            ASSERT_LT(position, menu.names.size()) << food.name << " under " << bound;
            EXPECT_EQ(menu.names[position], food.name) << "under " << bound;
        }
    }
    const auto all = loadFoods(work.path(), work.path() / "none", 2001);
    ASSERT_TRUE(all);
    // Milk, Beef, Brie, Whey, Ham: Whey is the third of the dairy foods, Ham the second meat.
    EXPECT_EQ(itemListPosition(all->foods, 3), 2);
    // Only Beef comes before Ham among the loaded meats, as Bison was left out when loading, so
    // Ham is at 1, counted from 0.
    EXPECT_EQ(itemListPosition(all->foods, 4), 1);
    // Found among every food, with the limit's bound: the foods above it before are not listed.
    for (const std::int16_t bound : {std::int16_t{20}, std::int16_t{7}}) {
        for (std::size_t i = 0; i < all->foods.size(); ++i) {
            const FoodRecord& food = all->foods[i];
            // A food above the bound is in no item list, so it has no position to compare.
            if (food.grams > bound) continue;
            const MenuSelection menu = selectMenuItems(kMixedTable, food.group, bound);
            // Here the foods were loaded under 2001 and the lower bound is applied only when
            // counting. Under 20, Beef (21) no longer counts, so Ham moves from 1 to 0; under 7,
            // Milk (8) drops out and Brie moves from 1 to 0.
            const auto position = static_cast<std::size_t>(itemListPosition(all->foods, i, bound));
            ASSERT_LT(position, menu.names.size()) << food.name << " under " << bound;
            EXPECT_EQ(menu.names[position], food.name) << "under " << bound;
        }
    }
}

}  // namespace
}  // namespace veltrano
