/*
 * Reads the USDA food reference from its four text files and checks lookup, search, group mapping,
 * protein sums and fault reports. One set of tests shares the shipped reference, loaded once from
 * the folder in VELTRANO_TEST_DATA, and pins its totals and some known foods. The other writes a
 * two-food reference into a temporary folder, whole or damaged in one place, and reads that. The
 * protein sums need no files: they run from a table of measures and amounts.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "table/protein_table.h"
#include "table/reference_foods.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace veltrano {
namespace {

using test::PrintTo;

// The reference as it ships, read from the source tree once for the tests;
// null when it cannot be read.
const ReferenceFoods* shippedReference()
{
    // The static local is filled on the first call and keeps its outcome, a failure included, so a
    // failed load is not tried again. The pointer handed out stays valid until the program ends.
    static const std::optional<ReferenceFoods> reference = []() -> std::optional<ReferenceFoods> {
        const char* data = std::getenv("VELTRANO_TEST_DATA");
        // getenv gives null when the variable is not set; the tests then fail in SetUp with a
        // message.
        if (data == nullptr) return std::nullopt;
        auto read = readShippedReference(data);
        if (!read) return std::nullopt;
        // Moved explicitly, because `*read` is an lvalue and would otherwise be copied with all
        // its foods.
        return std::move(*read);
    }();
    return reference ? &*reference : nullptr;
}

class ShippedReferenceTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why reference() can
    // dereference the pointer without a check.
    void SetUp() override { ASSERT_NE(shippedReference(), nullptr) << "the shipped reference could not be read"; }

    const ReferenceFoods& reference() const { return *shippedReference(); }
    std::size_t position(std::uint32_t ndb) const
    {
        const auto found = reference().findNdb(ndb);
        // ASSERT_TRUE cannot be used in a function that returns a value. A missing food is
        // recorded as a failure and the test goes on with position 0.
        EXPECT_TRUE(found.has_value()) << ndbText(ndb);
        return found.value_or(0);
    }
    // Keeps the order in which search ranks the foods, which the search test relies on.
    std::vector<std::string> namesFound(std::string_view query) const
    {
        std::vector<std::string> names;
        for (const std::size_t i : reference().search(query)) names.emplace_back(reference().food(i).name);
        return names;
    }
};

TEST_F(ShippedReferenceTest, HoldsEveryFoodAndMeasureOfTheRelease)
{
    EXPECT_EQ(reference().size(), 8789u);
    std::size_t measures = 0;
    for (std::size_t i = 0; i < reference().size(); ++i) {
        const auto list = reference().measures(i);
        // Must be fatal: back() and size() - 1 below need at least one measure.
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.back(), kHundredGrams) << ndbText(reference().food(i).ndb);
        // The closing 100 g entry is added to each food and is not a measure of the release, so it
        // is left out of the sum.
        measures += list.size() - 1;
    }
    EXPECT_EQ(measures, 15438u);
}

TEST_F(ShippedReferenceTest, GivesAFoodWithItsGroupProteinAndMeasures)
{
    // Written without its leading zero, since 01123 in C++ would be an octal number, 595. ndbText
    // puts the zero back by padding to five digits.
    const ReferenceFood egg = reference().food(position(1123));
    EXPECT_EQ(egg.ndb, 1123u);
    EXPECT_EQ(ndbText(egg.ndb), "01123");
    EXPECT_EQ(egg.name, "Egg, whole, raw, fresh");
    EXPECT_EQ(egg.groupCode, "0100");
    EXPECT_EQ(egg.groupName, "Dairy and Egg Products");
    EXPECT_DOUBLE_EQ(egg.proteinPer100g, 12.56);
    // The order matters: measures come as the release numbers them, not by weight, with the 100 g
    // entry last.
    const std::vector<ReferenceMeasure> expected = {
        {1, "large", 50},  {1, "extra large", 56}, {1, "jumbo", 63}, {1, "cup (4.86 large eggs)", 243},
        {1, "medium", 44}, {1, "small", 38},       kHundredGrams,
    };
    EXPECT_EQ(reference().measures(position(1123)), expected);

    // A long name whole, and a measure whose amount is a fraction written without its 0.
    const std::size_t chicken = position(5064);
    EXPECT_EQ(reference().food(chicken).name, "Chicken, broilers or fryers, breast, meat only, cooked, roasted");
    // Uses at() so that a list that is too short throws and fails the test instead of reading past
    // its end.
    EXPECT_EQ(reference().measures(chicken).at(2), (ReferenceMeasure{0.5, "breast, bone and skin removed", 86}));
    // The release writes one measure in Windows-1252; it is given in UTF-8.
    EXPECT_EQ(reference().measures(position(22996)).at(0).description,
              "Entr\xC3\xA9"
              "e");
    EXPECT_FALSE(reference().findNdb(99999).has_value());
}

TEST_F(ShippedReferenceTest, FindsFoodsByTheirWordsInAnyOrderAndCase)
{
    // The words are in another order and case than in the food's name, and all of them must occur
    // in a name for it to be found.
    const auto roasted = namesFound("ROASTED breast broilers meat only");
    EXPECT_NE(
        std::find(roasted.begin(), roasted.end(), "Chicken, broilers or fryers, breast, meat only, cooked, roasted"),
        roasted.end());
    // The food above being found does not show that others were kept out, so each hit is checked
    // for one of the words. Folding the name first makes that check independent of case.
    for (const std::string& name : roasted) {
        EXPECT_NE(foldForSearch(name).find("broilers"), std::string::npos) << name;
    }
    // Names that start with the first word come first, then by NDB number.
    const auto eggs = namesFound("egg whole");
    // Guards front() below, and makes the ranking mean something by having several hits to rank.
    ASSERT_GE(eggs.size(), 3u);
    EXPECT_EQ(eggs.front(), "Egg, whole, raw, fresh");
    // An empty query finds nothing rather than the whole reference, and one word without a match
    // empties the result even though "egg" alone has hits.
    EXPECT_TRUE(namesFound("").empty());
    EXPECT_TRUE(namesFound("egg zzzz").empty());
}

// Goes through the groups the foods really use, so a group code without a mapping fails here with
// the code in the message.
TEST_F(ShippedReferenceTest, MapsEveryUsdaGroupToOneOfTheSix)
{
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < reference().size(); ++i) {
        const auto group = veltranoGroupOf(reference().food(i).groupCode);
        ASSERT_TRUE(group.has_value()) << reference().food(i).groupCode;
        EXPECT_NE(std::find(kFoodGroups.begin(), kFoodGroups.end(), *group), kFoodGroups.end()) << *group;
        seen.insert(reference().food(i).groupCode);
    }
    // Shows that the loop met 25 different group codes and did not pass by seeing only a few.
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_EQ(veltranoGroupOf("0100"), "Dairy");
    EXPECT_EQ(veltranoGroupOf("0900"), "Fruits");
    EXPECT_EQ(veltranoGroupOf("1100"), "Vegetables");
    EXPECT_EQ(veltranoGroupOf("1500"), "Meats");
    EXPECT_EQ(veltranoGroupOf("1800"), "Breads");
    EXPECT_EQ(veltranoGroupOf("2000"), "Grains");
    EXPECT_FALSE(veltranoGroupOf("9900").has_value());
}

struct GramsCase {
    std::string name;
    double proteinPer100g;
    // An amount in some unit, a description, and the weight in grams of that amount: {0.5,
    // "breast", 86} says half a breast weighs 86 g.
    ReferenceMeasure measure;
    // Servings counts whole measures; Portion is given in the measure's own unit and so is divided
    // by its amount.
    ReferenceAmount kind;
    double howMuch;
    int grams;  // -1: refused
};

class ReferenceGramsTest : public testing::TestWithParam<GramsCase> {};

TEST_P(ReferenceGramsTest, RoundsTheExactValueOnce)
{
    const GramsCase& c = GetParam();
    const auto grams = referenceProteinGrams(c.proteinPer100g, c.measure, c.kind, c.howMuch);
    if (c.grams < 0) {
        ASSERT_FALSE(grams.has_value());
        // Only asks that a refusal says something; the wording is left open.
        EXPECT_FALSE(grams.error().text.empty());
    } else {
        ASSERT_TRUE(grams.has_value()) << grams.error().text;
        EXPECT_EQ(*grams, c.grams);
    }
}

// Three eggs give 12.56 * 150 / 100 = 18.84, so 19, where three rounded eggs would give 18. A
// portion of 1 from a measure of 0.5 is two measures, 172 g, so 53.35 and 53. Exact halves go to
// the even number: 2.5 to 2 and 3.5 to 4. The cans give 61.5 and 16.5 in decimal, so 62 and 16; as
// doubles 16.4 lies just below and 4.4 just above its decimal value, which would tip plain binary
// arithmetic to 61 and 17.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ReferenceGramsTest,
    testing::Values(GramsCase{"OneLargeEgg", 12.56, {1, "large", 50}, ReferenceAmount::Servings, 1, 6},
                    GramsCase{
                        "ThreeLargeEggsNotThreeRoundedOnes", 12.56, {1, "large", 50}, ReferenceAmount::Servings, 3, 19},
                    GramsCase{"PortionOfHundredGrams", 31.02, kHundredGrams, ReferenceAmount::Portion, 150, 47},
                    GramsCase{"PortionOfAHalfMeasure", 31.02, {0.5, "breast", 86}, ReferenceAmount::Portion, 1, 53},
                    GramsCase{"HalfRoundsToEvenDown", 10, {1, "slice", 25}, ReferenceAmount::Servings, 1, 2},
                    GramsCase{"HalfRoundsToEvenUp", 10, {1, "slice", 35}, ReferenceAmount::Servings, 1, 4},
                    GramsCase{"DecimalHalfJustBelowInBinary", 16.4, {1, "can", 375}, ReferenceAmount::Servings, 1, 62},
                    GramsCase{"DecimalHalfJustAboveInBinary", 4.4, {1, "can", 375}, ReferenceAmount::Servings, 1, 16},
                    GramsCase{"LargestWholeGrams", 100, kHundredGrams, ReferenceAmount::Portion, 32767, 32767},
                    GramsCase{"BeyondSixteenBits", 100, kHundredGrams, ReferenceAmount::Portion, 32768, -1},
                    GramsCase{"NoServings", 12.56, {1, "large", 50}, ReferenceAmount::Servings, 0, -1},
                    GramsCase{"NegativePortion", 12.56, {1, "large", 50}, ReferenceAmount::Portion, -2, -1}),
    test::CaseName());

// A small reference of two foods, written to a folder of its own, to be damaged case by case.
constexpr std::string_view kGroups = "~0100~^~Dairy and Egg Products~\r\n~0900~^~Fruits and Fruit Juices~\r\n";
// Fields are parted by ^ and texts stand between ~ signs. \xE8 is an accented e in Windows-1252,
// and the last line has no line end, so both are covered by reading this sample.
constexpr std::string_view kFoods =
    "~01123~^~0100~^~Egg, whole, raw, fresh~^~EGG~^^^~Y~^~Shell~^12^^6.25^4.36^9.02^3.68\r\n"
    "~09003~^~0900~^~Cr\xE8me of apples, raw~^~APPLES~^^^~Y~^^10^^6.25^^^";
constexpr std::string_view kProtein =
    "~01123~^~203~^12.56^12^0.102^~1~^~A~^^^1^11.81^13.06^11^12.333^12.782^~2, 3~^08/2010^\r\n"
    "~09003~^~203~^0.26^0^^~4~^~BFZN~^~09004~^^^^^^^^^02/2003^\r\n";
// Deliberately out of order: the apples come before the egg, and the egg's measure 2 before its
// measure 1. The first line ends in a lone carriage return, the others in both characters.
constexpr std::string_view kMeasures =
    "~09003~^1^1^~cup, sliced~^109^^\r~01123~^2^1^~extra large~^56^^\r\n"
    "~01123~^1^1^~large~^50^^\r\n";

// Writes the bytes just as given, so line ends, encoding and damage reach the reader unchanged. An
// empty text still stands for a file of its own, unlike a missing one.
void writeReference(const std::filesystem::path& folder, std::string_view groups, std::string_view foods,
                    std::string_view protein, std::string_view measures)
{
    std::filesystem::create_directories(folder);
    test::writeBytes(folder / kReferenceGroupsFile, groups);
    test::writeBytes(folder / kReferenceFoodsFile, foods);
    test::writeBytes(folder / kReferenceProteinFile, protein);
    test::writeBytes(folder / kReferenceMeasuresFile, measures);
}

TEST(ReferenceFilesTest, ReadsLineEndsOfEveryKindAndMeasuresInTheirOrder)
{
    const test::TempFolder folder;
    writeReference(folder.path(), kGroups, kFoods, kProtein, kMeasures);
    const auto reference = ReferenceFoods::read(folder.path());
    ASSERT_TRUE(reference.has_value()) << reference.error().text;
    ASSERT_EQ(reference->size(), 2u);
    // "large" comes first although "extra large" stands earlier in the file: the number in the
    // second field decides.
    const std::vector<ReferenceMeasure> eggMeasures = {{1, "large", 50}, {1, "extra large", 56}, kHundredGrams};
    EXPECT_EQ(reference->measures(0), eggMeasures);
    const std::vector<ReferenceMeasure> appleMeasures = {{1, "cup, sliced", 109}, kHundredGrams};
    EXPECT_EQ(reference->measures(1), appleMeasures);
    // A name in Windows-1252 is given in UTF-8 and found without its accent.
    EXPECT_EQ(reference->food(1).name, "Cr\xC3\xA8me of apples, raw");
    // Search folds accents on both sides, so the plain and the accented spelling both lead to
    // position 1.
    EXPECT_EQ(reference->search("apples CREME"), (std::vector<std::size_t>{1}));
    EXPECT_EQ(reference->search("cr\xC3\xA8me"), (std::vector<std::size_t>{1}));
}

TEST(ReferenceFilesTest, ReadsFoodsInAnyOrderAndGivesThemByNdbNumber)
{
    const test::TempFolder folder;
    const std::string_view foods = kFoods;
    const std::size_t secondLine = foods.find("\r\n") + 2;
    // The second food line has no line end, so one is put between the two; the first line brings
    // its own.
    const std::string reversed =
        std::string(foods.substr(secondLine)) + "\r\n" + std::string(foods.substr(0, secondLine));
    writeReference(folder.path(), kGroups, reversed, kProtein, kMeasures);
    const auto reference = ReferenceFoods::read(folder.path());
    ASSERT_TRUE(reference.has_value()) << reference.error().text;
    ASSERT_EQ(reference->size(), 2u);
    // Positions follow the NDB number, not the file: the egg is food 0 though its line now comes
    // last. Protein, group and measures must follow their food by number too, since the other
    // files kept their order.
    EXPECT_EQ(reference->food(0).ndb, 1123u);
    EXPECT_EQ(reference->food(0).name, "Egg, whole, raw, fresh");
    EXPECT_DOUBLE_EQ(reference->food(0).proteinPer100g, 12.56);
    EXPECT_EQ(reference->food(1).ndb, 9003u);
    EXPECT_EQ(reference->food(1).name, "Cr\xC3\xA8me of apples, raw");
    EXPECT_EQ(reference->food(1).groupName, "Fruits and Fruit Juices");
    EXPECT_EQ(reference->measures(1).front(), (ReferenceMeasure{1, "cup, sliced", 109}));
    EXPECT_EQ(reference->search("egg"), (std::vector<std::size_t>{0}));
}

struct DamageCase {
    std::string name;
    std::string_view groups, foods, protein, measures;
    const char* file;  // the file the fault names
    // Counted from 1. It is 0 when the fault lies in the file as a whole, such as a row that is
    // not there.
    int line;          // the line it names, 0 for none
};

class ReferenceDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(ReferenceDamageTest, GivesOneFaultNamingTheFile)
{
    const DamageCase& c = GetParam();
    const test::TempFolder folder;
    writeReference(folder.path(), c.groups, c.foods, c.protein, c.measures);
    const auto reference = ReferenceFoods::read(folder.path());
    ASSERT_FALSE(reference.has_value());
    // The full path is looked for, so the message tells the user which of the four files to
    // replace.
    EXPECT_NE(reference.error().text.find((folder.path() / c.file).string()), std::string::npos)
        << reference.error().text;
    EXPECT_EQ(reference.error().line, c.line) << reference.error().text;
    if (c.line > 0) {
        EXPECT_NE(reference.error().text.find("line " + std::to_string(c.line)), std::string::npos)
            << reference.error().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReferenceDamageTest,
    testing::Values(
        DamageCase{"EmptyFoods", kGroups, "", kProtein, kMeasures, kReferenceFoodsFile, 0},
        DamageCase{"TextLeftOpen", kGroups, "~01123~^~0100~^~Egg, whole\r\n", kProtein, kMeasures, kReferenceFoodsFile,
                   1},
        DamageCase{"CutShortLine", kGroups, kFoods, kProtein, "~01123~^1^1^~large~^50^^\r\n~01123~^2^1\r\n",
                   kReferenceMeasuresFile, 2},
        DamageCase{"UnknownGroup", "~0100~^~Dairy and Egg Products~\r\n", kFoods, kProtein, kMeasures,
                   kReferenceFoodsFile, 2},
        DamageCase{"ProteinNoNumber", kGroups, kFoods,
                   "~01123~^~203~^12,56^12^0.102^~1~^~A~^^^1^11.81^13.06^11^12.333^12.782^~2, 3~^08/2010^\r\n",
                   kMeasures, kReferenceProteinFile, 1},
        DamageCase{"FoodWithoutProtein", kGroups, kFoods,
                   "~01123~^~203~^12.56^12^0.102^~1~^~A~^^^1^11.81^13.06^11^12.333^12.782^~2, 3~^08/2010^\r\n",
                   kMeasures, kReferenceProteinFile, 0},
        DamageCase{"MeasureOfNoFood", kGroups, kFoods, kProtein, "~01124~^1^1^~large~^50^^\r\n", kReferenceMeasuresFile,
                   1},
        DamageCase{"MeasureOfNoWeight", kGroups, kFoods, kProtein, "~01123~^1^1^~large~^0^^\r\n",
                   kReferenceMeasuresFile, 1}),
    test::CaseName());

TEST(ReferenceFilesTest, AMissingFileIsOneFault)
{
    const test::TempFolder folder;
    writeReference(folder.path(), kGroups, kFoods, kProtein, kMeasures);
    // Removed after a full set was written, so the missing file is the only thing that can fail.
    std::filesystem::remove(folder.path() / kReferenceMeasuresFile);
    const auto reference = ReferenceFoods::read(folder.path());
    ASSERT_FALSE(reference.has_value());
    // The whole message is compared, and its ending is the system's own text for a missing file,
    // so the test depends on that wording.
    EXPECT_EQ(reference.error().text, "The USDA reference file " + (folder.path() / kReferenceMeasuresFile).string() +
                                          " cannot be read: No such file or directory");
}

}  // namespace
}  // namespace veltrano
