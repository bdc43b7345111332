#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "table/protein_table.h"

namespace veltrano {
namespace {

const std::vector<std::string> kGroups = {"Breads", "Dairy", "Fruits", "Grains", "Meats", "Vegetables"};

// The table that ships with the program, read from the source tree.
class ShippedTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("VELTRANO_TEST_DATA");
        ASSERT_NE(folder, nullptr) << "VELTRANO_TEST_DATA names the source data folder";
        const auto path = findProteinTable(folder, folder);
        ASSERT_TRUE(path.has_value()) << "no " << kProteinTableFileName << " in " << folder;
        std::ifstream in(*path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_bytes;
};

TEST_F(ShippedTableTest, EveryLineIsPlainAsciiEndedByCrLf)
{
    ASSERT_FALSE(m_bytes.empty());
    EXPECT_TRUE(m_bytes.ends_with("\r\n"));
    int line = 1;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n') << "lone CR on line " << line;
            EXPECT_FALSE(i == 0 || m_bytes[i - 1] == '\n') << "empty line " << line;
            continue;
        }
        ASSERT_TRUE(c >= ' ' && c <= '~')
            << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " on line " << line;
    }
    for (std::size_t lf = m_bytes.find('\n'); lf != std::string::npos; lf = m_bytes.find('\n', lf + 1)) {
        ASSERT_TRUE(lf > 0 && m_bytes[lf - 1] == '\r') << "line end without CR at byte " << lf;
    }
}

TEST_F(ShippedTableTest, EveryRecordIsListedUnderOneOfTheSixGroups)
{
    std::size_t listed = 0;
    for (const std::string& group : kGroups) {
        const MenuSelection selection = selectMenuItems(m_bytes, group, menuBound(false, ""));
        EXPECT_FALSE(selection.fault.has_value())
            << group << ": line " << selection.fault->line << ": " << selection.fault->text;
        EXPECT_EQ(selection.badRecords, 0) << group;
        EXPECT_FALSE(selection.names.empty()) << group << " has no items";
        listed += selection.names.size();
    }
    const auto lines = static_cast<std::size_t>(std::count(m_bytes.begin(), m_bytes.end(), '\n'));
    EXPECT_GE(lines, 250u);
    EXPECT_EQ(listed, lines) << "records outside the six groups or above 2001 grams";
}

// The item list shows only a name's first few letters, so a group's names must
// differ there: no two alike, and none of the "Cheese, brie" kind, where two
// names share the words before their first comma.
TEST_F(ShippedTableTest, NamesInAGroupDifferInTheirFirstWords)
{
    for (const std::string& group : kGroups) {
        const TextList names = selectMenuItems(m_bytes, group, menuBound(false, "")).names;
        std::set<std::string_view> seen;
        std::map<std::string_view, std::string_view> byLead;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string_view name = names[i];
            EXPECT_TRUE(seen.insert(name).second) << group << " lists \"" << name << "\" twice";
            const std::size_t comma = name.find(", ");
            if (comma == std::string_view::npos) continue;
            const auto [other, first] = byLead.emplace(name.substr(0, comma), name);
            EXPECT_TRUE(first) << group << ": \"" << other->second << "\" and \"" << name << "\" both begin with \""
                               << other->first << ", \"";
        }
    }
}

// The item list is 1212 twips wide, 81 pixels: 65 inside its frame and scroll
// bar, where the widest of the shipped names in its 10.5-point bold serif show
// seven characters whole. Two foods of a group must differ in those seven; a
// blank at their end does not show.
TEST_F(ShippedTableTest, NamesInAGroupDifferInWhatTheListShows)
{
    constexpr std::size_t kShownCharacters = 7;
    for (const std::string& group : kGroups) {
        const TextList names = selectMenuItems(m_bytes, group, menuBound(false, "")).names;
        std::map<std::string_view, std::string_view> byShown;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string_view name = names[i];
            std::string_view shown = name.substr(0, kShownCharacters);
            shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
            const auto [other, first] = byShown.emplace(shown, name);
            EXPECT_TRUE(first) << group << ": \"" << other->second << "\" and \"" << name << "\" both show as \""
                               << shown << "\"";
        }
    }
}

}  // namespace
}  // namespace veltrano
