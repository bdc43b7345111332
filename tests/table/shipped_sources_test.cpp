/*
 * Checks the shipped protein table against data/sources.csv and the SR28 reference foods. The
 * fixture loads all three from the folder in VELTRANO_TEST_DATA before each test, and
 * sourceLines() turns the CSV bytes into records that keep their line number for the failure
 * messages. The first test proves that each line leads to one table food and one reference food.
 * The second follows the same two lookups, recomputes the protein and looks for a measure that
 * explains the grams, skipping lines whose lookups fail.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "table/protein_table.h"
#include "table/reference_foods.h"
#include "tests/support/temp_folder.h"

namespace veltrano {
namespace {

// A line of data/sources.csv: a food of the shipped table, the SR28 food it
// stands on and the grams its serving weighs.
struct SourceLine {
    int line = 0;
    std::string group;
    std::string food;
    // Kept as text because the tests check its length of five, which a number would lose: "01009"
    // reads as 1009.
    std::string ndb;
    std::string grams;
};

// Splits a CSV line into its fields; a field in double quotes may hold commas
// and doubled quotes. nullopt for a quote left open.
std::optional<std::vector<std::string>> csvFields(std::string_view line)
{
    // Starts with one empty field, so an empty line gives one field and not none. Each comma
    // outside quotes adds another: "a,,b" gives "a", "" and "b".
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote stands for one quote and must be tested before the closing quote.
            // The field "a ""b"", c" in its outer quotes reads as a "b", c, with its comma kept;
            // the extra step over i skips the second quote of the pair.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// The weights a serving of `servingSize` `unit` has by `measure`: so many of
// the measure whole, or of its unit; a fluid ounce is an eighth of a cup and a
// tablespoon a sixteenth; an ounce weighs 28.35 g, as SR28's measures have it.
std::vector<double> servingWeights(std::int16_t servingSize, std::string_view unit, const ReferenceMeasure& measure)
{
    const double serving = servingSize;
    // Both readings are offered because a measure may cover more or less than one unit. For a
    // measure of 0.5 cup weighing 60 g, a serving of 1 gives 60 g as one whole measure and 120 g
    // as one cup.
    std::vector<double> weights = {serving * measure.grams, serving * measure.grams / measure.amount};
    if (measure.description.starts_with("cup")) {
        // With 1 cup at 244 g, a serving of 8 fl oz adds 8 * 244 / 1 / 8 = 244 g. The two weights
        // above, both 1952 g, stay in the list and simply match nothing.
        if (unit == "fl oz") weights.push_back(serving * measure.grams / measure.amount / 8);
        if (unit == "tbsp") weights.push_back(serving * measure.grams / measure.amount / 16);
    }
    // Needs no particular measure, so a serving in ounces can match through any measure the food
    // has: 3 oz gives 85.05 g.
    if (unit == "oz") weights.push_back(serving * 28.35);
    return weights;
}

class ShippedSourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("VELTRANO_TEST_DATA");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use
        // m_reference without checking it.
        ASSERT_NE(folder, nullptr) << "VELTRANO_TEST_DATA names the source data folder";
        m_data = folder;
        m_sourcesBytes = test::readBytes(m_data / "sources.csv");
        m_tableBytes = test::readBytes(m_data / kProteinTableFileName);
        auto reference = ReferenceFoods::read(m_data / kReferenceFolderName);
        ASSERT_TRUE(reference.has_value()) << reference.error().text;
        m_reference.emplace(std::move(*reference));
    }

    std::vector<SourceLine> sourceLines()
    {
        std::vector<SourceLine> lines;
        std::size_t start = 0;
        int number = 0;
        while (start < m_sourcesBytes.size()) {
            const std::size_t end = m_sourcesBytes.find('\n', start);
            EXPECT_NE(end, std::string::npos) << "the last line has no line end";
            const std::string_view text =
                std::string_view(m_sourcesBytes).substr(start, end == std::string::npos ? end : end - start);
            ++number;
            // Moves on before the checks below, since their continue would otherwise read the same
            // line for ever. Without a final line end the rest of the bytes is the last line.
            start = end == std::string::npos ? m_sourcesBytes.size() : end + 1;
            if (number == 1) {
                EXPECT_EQ(text, "group,food,ndb,grams");
                continue;
            }
            const auto fields = csvFields(text);
            // A bad line is reported and left out while reading goes on, so one run tells of every
            // malformed line.
            if (!fields || fields->size() != 4) {
                ADD_FAILURE() << "line " << number << " is not four fields: " << text;
                continue;
            }
            lines.push_back({number, (*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]});
        }
        return lines;
    }

    std::filesystem::path m_data;
    std::string m_sourcesBytes;
    std::string m_tableBytes;
    // Optional because the foods exist only once SetUp has read them.
    std::optional<ReferenceFoods> m_reference;
};

TEST_F(ShippedSourcesTest, EveryLineNamesOneTableFoodAndOneReferenceFood)
{
    const TableRecords table = readAllRecords(m_tableBytes);
    ASSERT_FALSE(table.fault.has_value());
    std::map<std::pair<std::string_view, std::string_view>, int> tableFoods;
    // Counts the records of each group and name, so that a food listed twice shows as 2 and fails
    // the check for exactly one below.
    for (const TableRecord& record : table.records) ++tableFoods[{record.group, record.name}];

    const std::vector<SourceLine> lines = sourceLines();
    EXPECT_GE(lines.size(), 400u) << "most of the table's foods stand on SR28 foods";
    std::map<std::pair<std::string, std::string>, int> seen;
    for (const SourceLine& line : lines) {
        const auto found = tableFoods.find({line.group, line.food});
        EXPECT_TRUE(found != tableFoods.end() && found->second == 1)
            << "line " << line.line << ": \"" << line.group << "\", \"" << line.food
            << "\" is not one food of the table";
        EXPECT_EQ(++seen[std::make_pair(line.group, line.food)], 1) << "line " << line.line << " names its food again";
        EXPECT_EQ(line.ndb.size(), 5u) << "line " << line.line;
        // Base 10 is given outright: with base 0 a leading zero would make the number octal. Text
        // that starts with no number gives 0.
        const auto ndb = static_cast<std::uint32_t>(std::strtoul(line.ndb.c_str(), nullptr, 10));
        EXPECT_TRUE(m_reference->findNdb(ndb).has_value())
            << "line " << line.line << ": " << line.ndb << " is no SR28 food";
    }
}

// The table's grams are SR28's protein for the grams the line gives, rounded
// once; and those grams are what the table's serving weighs by one of the SR28
// food's measures.
TEST_F(ShippedSourcesTest, TheTableGivesTheReferenceProteinOfEveryServing)
{
    const TableRecords table = readAllRecords(m_tableBytes);
    std::map<std::pair<std::string_view, std::string_view>, const TableRecord*> tableFoods;
    for (const TableRecord& record : table.records) tableFoods[{record.group, record.name}] = &record;

    for (const SourceLine& line : sourceLines()) {
        const auto record = tableFoods.find({line.group, line.food});
        const auto position =
            m_reference->findNdb(static_cast<std::uint32_t>(std::strtoul(line.ndb.c_str(), nullptr, 10)));
        if (record == tableFoods.end() || !position) continue;  // told by the test above
        const TableRecord& food = *record->second;
        const double grams = std::strtod(line.grams.c_str(), nullptr);
        // strtod gives 0 for text that is no number, so this also catches an unreadable weight. It
        // ends the whole test, not just this line.
        ASSERT_GT(grams, 0) << "line " << line.line;

        const ReferenceFood reference = m_reference->food(*position);
        const auto protein =
            referenceProteinGrams(reference.proteinPer100g, kHundredGrams, ReferenceAmount::Portion, grams);
        ASSERT_TRUE(protein.has_value()) << protein.error().text;
        // Compared exactly, with no tolerance: the calculation must arrive at the very value the
        // table holds.
        EXPECT_EQ(*protein, food.grams) << line.food << " (line " << line.line << "): " << reference.name << ", "
                                        << reference.proteinPer100g << " g per 100 g, " << line.grams << " g";

        bool weighed = false;
        for (const ReferenceMeasure& measure : m_reference->measures(*position)) {
            for (const double weight : servingWeights(food.servingSize, food.unit, measure)) {
                // The margin lets a weight written to two decimals match its unrounded value:
                // 85.3333 against 85.33 differs by about 0.003. One match among all measures is
                // enough.
                weighed = weighed || std::abs(weight - grams) < 0.006;
            }
        }
        EXPECT_TRUE(weighed) << line.food << " (line " << line.line << "): " << food.servingSize << " " << food.unit
                             << " weighs " << line.grams << " g by none of " << reference.name << "'s measures";
    }
}

}  // namespace
}  // namespace veltrano
