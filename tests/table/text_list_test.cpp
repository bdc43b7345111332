/*
 * Checks that TextList keeps its entries byte for byte and that writeFromStart and removeFirst
 * change it from the front. Lists are unpacked into vectors of strings for comparison. The write
 * cases also compare the result with a list built by push_back, so equality has to depend on the
 * entries and not on how a list came about.
 */
#include "table/text_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veltrano {
namespace {

std::vector<std::string> entriesOf(const TextList& list)
{
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i) entries.emplace_back(list[i]);
    return entries;
}

using Entries = std::vector<std::string>;

struct WriteCase {
    const char* name;
    TextList before;
    TextList written;
    // As long as the longer of the two lists: Bran and Rye over four entries leave the last two,
    // Oats and Yogurt, in place.
    Entries after;
};

class TextListWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(TextListWriteTest, WritesOverTheFirstEntriesAndKeepsTheRest)
{
    TextList list = GetParam().before;
    writeFromStart(list, GetParam().written);
    EXPECT_EQ(entriesOf(list), GetParam().after);
    // What was written back reads as a list built entry by entry.
    TextList rebuilt;
    for (const std::string& entry : GetParam().after) rebuilt.push_back(entry);
    EXPECT_EQ(list, rebuilt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextListWriteTest,
    testing::Values(WriteCase{"shorterOverLonger",
                              {"Milk", "Cheese", "Oats", "Yogurt"},
                              {"Bran", "Rye"},
                              {"Bran", "Rye", "Oats", "Yogurt"}},
                    WriteCase{"longerOverShorter", {"Milk"}, {"Bran", "Rye", "Oats"}, {"Bran", "Rye", "Oats"}},
                    WriteCase{"nothingOverSome", {"Milk", "Oats"}, {}, {"Milk", "Oats"}},
                    WriteCase{"someOverNothing", {}, {"Milk"}, {"Milk"}},
                    WriteCase{"emptyEntriesKeepTheirPlace",
                              {"", "Cheese", "", "Oats"},
                              {"Whole wheat bread", ""},
                              {"Whole wheat bread", "", "", "Oats"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextListTest, RemoveFirstDropsEntriesFromTheFront)
{
    TextList list{"Milk", "", "Oats", "Yogurt"};
    removeFirst(list, 2);
    EXPECT_EQ(entriesOf(list), (Entries{"Oats", "Yogurt"}));
    list.push_back("Bran");
    EXPECT_EQ(entriesOf(list), (Entries{"Oats", "Yogurt", "Bran"}));
    removeFirst(list, 0);
    EXPECT_EQ(list.size(), 3u);
    // Asking for 10 when three entries are left empties the list.
    removeFirst(list, 10);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list, TextList());
}

TEST(TextListTest, EntriesAreBytesAsGiven)
{
    // The length is given because a constructor without it would stop at the zero byte after
    // "lait". 15 takes in the x and the literal's own closing zero, so the entry has zero bytes
    // both inside and at its end.
    const std::string bytes("Caf\xe9 au lait\0x", 15);
    TextList list{bytes, "\"quoted\""};
    EXPECT_EQ(list[0], bytes);
    EXPECT_EQ(list[1], "\"quoted\"");
}

}  // namespace
}  // namespace veltrano
