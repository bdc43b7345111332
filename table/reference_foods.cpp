#include "table/reference_foods.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>

#include "ledger/file_io.h"
#include "ledger/numbers.h"

namespace veltrano {

namespace {

// The fields of each file, as SR28 writes them.
constexpr std::size_t kFoodFields = 14;
constexpr std::size_t kProteinFields = 18;
constexpr std::size_t kMeasureFields = 7;
constexpr std::size_t kGroupFields = 2;
constexpr std::string_view kProteinNutrient = "203";

// Calls `visit(line, lineNumber)` for each line of `bytes`, whichever of
// CR LF, LF or CR alone ends it (a few lines of WEIGHT.txt end in CR alone);
// the last line may have no end. Stops at the first visit that gives false.
template <typename Visit>
void forEachRecordLine(std::string_view bytes, Visit visit)
{
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // A loop of its own: find_first_of asks memchr about each byte in turn.
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        if (end == bytes.size()) end = std::string_view::npos;
        const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        ++lineNumber;
        if (!visit(line, lineNumber)) return;
        if (end == std::string_view::npos) return;
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
}

// Splits a record at its '^' into `fields`, each text field without its
// '~' wrapping; false when a '~' is left open or text follows one that closes.
bool splitRecord(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t i = 0;
    while (true) {
        if (i < line.size() && line[i] == '~') {
            const std::size_t close = line.find('~', i + 1);
            if (close == std::string_view::npos) return false;
            fields.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && line[i] != '^') return false;
        } else {
            const std::size_t caret = std::min(line.find('^', i), line.size());
            const std::string_view field = line.substr(i, caret - i);
            if (field.find('~') != std::string_view::npos) return false;
            fields.push_back(field);
            i = caret;
        }
        if (i >= line.size()) return true;
        ++i;  // the '^'
    }
}

bool allDigits(std::string_view text, std::size_t count)
{
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<double> numberOf(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::uint32_t ndbOf(std::string_view text)
{
    std::uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Reads one file of the reference: each line split into exactly `fieldCount`
// fields and given to `read`, which names what is wrong with it, if anything.
template <typename Read>
Expected<void> readFile(const std::filesystem::path& folder, const ReferenceFoods::Source& source, const char* fileName,
                        std::size_t fieldCount, Read read)
{
    const auto file = folder / fileName;
    const auto bytes = source(fileName);
    if (!bytes) {
        return faultOf("The USDA reference file " + file.string() + " cannot be read: " + bytes.error().text);
    }
    std::optional<Fault> fault;
    std::vector<std::string_view> fields;
    int records = 0;
    forEachRecordLine(*bytes, [&](std::string_view line, int lineNumber) {
        if (line.empty()) return true;  // the end of the file
        std::string problem;
        if (!splitRecord(line, fields)) {
            problem = "a text field is not closed";
        } else if (fields.size() != fieldCount) {
            problem = "it has " + std::to_string(fields.size()) + " fields, not " + std::to_string(fieldCount);
        } else {
            problem = read(fields);
        }
        if (problem.empty()) {
            ++records;
            return true;
        }
        fault = Fault{lineNumber, "The USDA reference file " + file.string() + " is damaged at line " +
                                      std::to_string(lineNumber) + ": " + problem};
        return false;
    });
    if (fault) return *fault;
    if (records == 0) return faultOf("The USDA reference file " + file.string() + " holds no records");
    return {};
}

}  // namespace

std::string ndbText(std::uint32_t ndb)
{
    std::string text = std::to_string(ndb);
    if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
    return text;
}

Expected<ReferenceFoods> ReferenceFoods::read(const std::filesystem::path& folder)
{
    return readFrom(folder, [&folder](const char* fileName) { return readWholeFile(folder / fileName); });
}

Expected<ReferenceFoods> ReferenceFoods::readFrom(const std::filesystem::path& folder, const Source& source)
{
    ReferenceFoods reference;

    auto groups = readFile(folder, source, kReferenceGroupsFile, kGroupFields, [&](const auto& fields) -> std::string {
        if (!allDigits(fields[0], 4)) return "the group code is not four digits";
        if (fields[1].empty()) return "the group has no description";
        reference.m_groups.push_back({std::string(fields[0]), textAsUtf8(fields[1])});
        return {};
    });
    if (!groups) return groups.error();
    const auto groupIndex = [&](std::string_view code) -> std::optional<std::uint32_t> {
        for (std::size_t i = 0; i < reference.m_groups.size(); ++i) {
            if (reference.m_groups[i].code == code) return static_cast<std::uint32_t>(i);
        }
        return std::nullopt;
    };

    // The foods, their names end to end as they come, then sorted by NDB
    // number with their names packed in that order (the release's order
    // already, when nothing needs to move).
    struct ReadFood {
        std::uint32_t ndb;
        std::uint32_t group;
        std::uint32_t nameStart;
        std::uint32_t nameEnd;
    };
    std::vector<ReadFood> readFoods;
    std::string readNames;
    auto foods = readFile(folder, source, kReferenceFoodsFile, kFoodFields, [&](const auto& fields) -> std::string {
        if (!allDigits(fields[0], 5)) return "the NDB number is not five digits";
        if (!allDigits(fields[1], 4)) return "the food group is not four digits";
        const auto group = groupIndex(fields[1]);
        if (!group) return "the food group " + std::string(fields[1]) + " is not in " + kReferenceGroupsFile;
        if (fields[2].empty()) return "the food has no description";
        const auto start = static_cast<std::uint32_t>(readNames.size());
        readNames += textAsUtf8(fields[2]);
        readFoods.push_back({ndbOf(fields[0]), *group, start, static_cast<std::uint32_t>(readNames.size())});
        return {};
    });
    if (!foods) return foods.error();
    const auto byNdb = [](const ReadFood& x, const ReadFood& y) { return x.ndb < y.ndb; };
    const bool inOrder = std::is_sorted(readFoods.begin(), readFoods.end(), byNdb);
    if (!inOrder) std::sort(readFoods.begin(), readFoods.end(), byNdb);
    for (std::size_t i = 1; i < readFoods.size(); ++i) {
        if (readFoods[i].ndb == readFoods[i - 1].ndb) {
            return faultOf("The USDA reference file " + (folder / kReferenceFoodsFile).string() + " holds the food " +
                           ndbText(readFoods[i].ndb) + " twice");
        }
    }
    if (inOrder) {
        reference.m_names = std::move(readNames);
    } else {
        reference.m_names.reserve(readNames.size());
        for (const ReadFood& food : readFoods) {
            reference.m_names.append(readNames, food.nameStart, food.nameEnd - food.nameStart);
        }
        readNames = {};
    }
    reference.m_names.shrink_to_fit();
    reference.m_foods.reserve(readFoods.size());
    std::uint32_t nameEnd = 0;
    for (const ReadFood& food : readFoods) {
        nameEnd += food.nameEnd - food.nameStart;
        reference.m_foods.push_back({food.ndb, nameEnd, 0, food.group, -1.0});
    }
    readFoods = {};

    const auto foodOf = [&](std::string_view ndb) -> StoredFood* {
        const std::uint32_t number = ndbOf(ndb);
        const auto found = std::lower_bound(reference.m_foods.begin(), reference.m_foods.end(), number,
                                            [](const StoredFood& food, std::uint32_t n) { return food.ndb < n; });
        return found != reference.m_foods.end() && found->ndb == number ? &*found : nullptr;
    };

    auto protein =
        readFile(folder, source, kReferenceProteinFile, kProteinFields, [&](const auto& fields) -> std::string {
            if (!allDigits(fields[0], 5)) return "the NDB number is not five digits";
            StoredFood* food = foodOf(fields[0]);
            if (food == nullptr) return "the food " + std::string(fields[0]) + " is not in " + kReferenceFoodsFile;
            if (fields[1] != kProteinNutrient) return "the nutrient is not protein (203)";
            const auto value = numberOf(fields[2]);
            if (!value || *value < 0 || *value > 100) return "the protein in 100 g is no number from 0 to 100";
            if (food->proteinPer100g >= 0) return "the food " + std::string(fields[0]) + " has a second protein value";
            food->proteinPer100g = *value;
            return {};
        });
    if (!protein) return protein.error();
    for (const StoredFood& food : reference.m_foods) {
        if (food.proteinPer100g < 0) {
            return faultOf("The USDA reference file " + (folder / kReferenceProteinFile).string() +
                           " has no protein value for the food " + ndbText(food.ndb));
        }
    }

    // The measures, their texts end to end as they come, then sorted by food
    // and sequence with their texts packed in that order.
    struct ReadMeasure {
        std::uint32_t food;
        std::uint32_t descriptionStart;
        std::uint32_t descriptionEnd;
        double sequence;
        double amount;
        double grams;
    };
    std::vector<ReadMeasure> readMeasures;
    std::string readTexts;
    auto measures =
        readFile(folder, source, kReferenceMeasuresFile, kMeasureFields, [&](const auto& fields) -> std::string {
            if (!allDigits(fields[0], 5)) return "the NDB number is not five digits";
            const StoredFood* food = foodOf(fields[0]);
            if (food == nullptr) return "the food " + std::string(fields[0]) + " is not in " + kReferenceFoodsFile;
            const auto sequence = numberOf(fields[1]);
            const auto amount = numberOf(fields[2]);
            const auto grams = numberOf(fields[4]);
            if (!sequence) return "the measure's sequence is no number";
            if (!amount || *amount <= 0) return "the measure's amount is no number above 0";
            if (!grams || *grams <= 0) return "the measure's gram weight is no number above 0";
            if (fields[3].empty()) return "the measure has no description";
            const auto start = static_cast<std::uint32_t>(readTexts.size());
            readTexts += textAsUtf8(fields[3]);
            readMeasures.push_back({static_cast<std::uint32_t>(food - reference.m_foods.data()), start,
                                    static_cast<std::uint32_t>(readTexts.size()), *sequence, *amount, *grams});
            return {};
        });
    if (!measures) return measures.error();
    std::stable_sort(readMeasures.begin(), readMeasures.end(), [](const ReadMeasure& x, const ReadMeasure& y) {
        return std::tie(x.food, x.sequence) < std::tie(y.food, y.sequence);
    });
    reference.m_measureTexts.reserve(readTexts.size());
    reference.m_measures.reserve(readMeasures.size());
    std::size_t next = 0;
    for (std::size_t food = 0; food < reference.m_foods.size(); ++food) {
        for (; next < readMeasures.size() && readMeasures[next].food == food; ++next) {
            const ReadMeasure& measure = readMeasures[next];
            reference.m_measureTexts.append(readTexts, measure.descriptionStart,
                                            measure.descriptionEnd - measure.descriptionStart);
            reference.m_measures.push_back(
                {measure.amount, measure.grams, static_cast<std::uint32_t>(reference.m_measureTexts.size())});
        }
        reference.m_foods[food].measuresEnd = static_cast<std::uint32_t>(reference.m_measures.size());
    }
    readMeasures = {};
    readTexts = {};

    std::size_t start = 0;
    for (const StoredFood& food : reference.m_foods) {
        reference.m_folded.append(std::string_view(reference.m_names).substr(start, food.nameEnd - start));
        start = food.nameEnd;
    }
    reference.m_folded.shrinkToFit();
    return reference;
}

Expected<ReferenceFoods> readShippedReference(const std::filesystem::path& shippedFolder)
{
    return ReferenceFoods::read(shippedFolder / kReferenceFolderName);
}

ReferenceFood ReferenceFoods::food(std::size_t index) const
{
    const StoredFood& stored = m_foods.at(index);
    const std::size_t start = index == 0 ? 0 : m_foods[index - 1].nameEnd;
    const Group& group = m_groups[stored.group];
    return {stored.ndb, std::string_view(m_names).substr(start, stored.nameEnd - start), group.code, group.name,
            stored.proteinPer100g};
}

std::optional<std::size_t> ReferenceFoods::findNdb(std::uint32_t ndb) const
{
    const auto found = std::lower_bound(m_foods.begin(), m_foods.end(), ndb,
                                        [](const StoredFood& food, std::uint32_t n) { return food.ndb < n; });
    if (found == m_foods.end() || found->ndb != ndb) return std::nullopt;
    return static_cast<std::size_t>(found - m_foods.begin());
}

std::vector<ReferenceMeasure> ReferenceFoods::measures(std::size_t index) const
{
    const StoredFood& stored = m_foods.at(index);
    const std::size_t first = index == 0 ? 0 : m_foods[index - 1].measuresEnd;
    std::vector<ReferenceMeasure> list;
    list.reserve(stored.measuresEnd - first + 1);
    const std::string_view texts = m_measureTexts;
    for (std::size_t i = first; i < stored.measuresEnd; ++i) {
        const std::size_t start = i == 0 ? 0 : m_measures[i - 1].descriptionEnd;
        list.push_back(
            {m_measures[i].amount, texts.substr(start, m_measures[i].descriptionEnd - start), m_measures[i].grams});
    }
    list.push_back(kHundredGrams);
    return list;
}

std::vector<std::size_t> ReferenceFoods::search(std::string_view query) const
{
    return m_folded.find(searchWords(query));
}

std::size_t ReferenceFoods::heapBytes() const
{
    std::size_t bytes = m_foods.capacity() * sizeof(StoredFood) + m_names.capacity() +
                        m_measures.capacity() * sizeof(StoredMeasure) + m_measureTexts.capacity() +
                        m_groups.capacity() * sizeof(Group) + m_folded.heapBytes();
    for (const Group& group : m_groups) bytes += group.code.capacity() + group.name.capacity();
    return bytes;
}

Expected<std::int16_t> referenceProteinGrams(double proteinPer100g, const ReferenceMeasure& measure,
                                             ReferenceAmount kind, double howMuch)
{
    if (!(howMuch > 0) || !std::isfinite(howMuch)) {
        return faultOf(kind == ReferenceAmount::Servings ? "The servings must be a number above 0"
                                                         : "The portion must be a number above 0");
    }
    const double measures = kind == ReferenceAmount::Servings ? howMuch : howMuch / measure.amount;
    const double grams = proteinPer100g * measure.grams / 100 * measures;
    // The product of decimal fractions carries binary noise far below a
    // milligram (0.35 × 10 is 3.4999999999999996); it is taken off before the
    // one rounding, so that a value that is a half in decimals rounds as one.
    const double tidy = std::nearbyint(grams * 1e6) / 1e6;
    const auto whole = ToInt16(tidy);
    if (!whole) return faultOf("The protein of this amount is beyond 32767 grams");
    return *whole;
}

std::optional<std::string_view> veltranoGroupOf(std::string_view groupCode)
{
    struct GroupMapping {
        std::string_view code;
        std::string_view group;
    };
    // docs/decisions.md lists this table with its reasons.
    static constexpr std::array<GroupMapping, 25> kMapping = {{
        {"0100", "Dairy"},       // Dairy and Egg Products
        {"0200", "Vegetables"},  // Spices and Herbs
        {"0300", "Grains"},      // Baby Foods
        {"0400", "Dairy"},       // Fats and Oils: butter is the table's, under Dairy
        {"0500", "Meats"},       // Poultry Products
        {"0600", "Vegetables"},  // Soups, Sauces, and Gravies
        {"0700", "Meats"},       // Sausages and Luncheon Meats
        {"0800", "Grains"},      // Breakfast Cereals
        {"0900", "Fruits"},      // Fruits and Fruit Juices
        {"1000", "Meats"},       // Pork Products
        {"1100", "Vegetables"},  // Vegetables and Vegetable Products
        {"1200", "Meats"},       // Nut and Seed Products: the table's nuts are Meats
        {"1300", "Meats"},       // Beef Products
        {"1400", "Dairy"},       // Beverages: the table's drinks that are not juices are Dairy
        {"1500", "Meats"},       // Finfish and Shellfish Products
        {"1600", "Vegetables"},  // Legume and Legume Products: the table's beans are Vegetables
        {"1700", "Meats"},       // Lamb, Veal, and Game Products
        {"1800", "Breads"},      // Baked Products
        {"1900", "Breads"},      // Sweets: the table's sweet foods are baked ones
        {"2000", "Grains"},      // Cereal Grains and Pasta
        {"2100", "Meats"},       // Fast Foods
        {"2200", "Meats"},       // Meals, Entrees, and Side Dishes
        {"2500", "Grains"},      // Snacks: the table's chips and bars are Grains
        {"3500", "Meats"},       // American Indian/Alaska Native Foods
        {"3600", "Meats"},       // Restaurant Foods
    }};
    const auto found = std::find_if(kMapping.begin(), kMapping.end(),
                                    [groupCode](const GroupMapping& mapping) { return mapping.code == groupCode; });
    if (found == kMapping.end()) return std::nullopt;
    return found->group;
}

}  // namespace veltrano
