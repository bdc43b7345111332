#include "table/food_search.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <utility>

#include "ledger/field_writer.h"
#include "table/protein_table.h"

namespace veltrano {

namespace {

// The plain libraries carry no Qt and no ICU, so the folding of the letters a
// food table holds is written here: the Latin letters, the ones a user leaves
// out when typing "creme" for "crème". A table of code points, not a general
// Unicode case mapping.

// The code points of the bytes 0x80 to 0x9F in Windows-1252; the five bytes
// it leaves undefined stand for the control characters of the same number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The letter each code point from U+00C0 to U+017F folds to, sixteen a row:
// '.' keeps the character (× and ÷), '*' is one of kLigatures.
constexpr char32_t kFoldedFirst = 0xC0;
constexpr std::string_view kBaseLetters =
    "aaaaaa*ceeeeiiii"   // U+00C0 À to Ï
    "dnooooo.ouuuuy**"   // U+00D0 Ð to ß
    "aaaaaa*ceeeeiiii"   // U+00E0 à to ï
    "dnooooo.ouuuuy*y"   // U+00F0 ð to ÿ
    "aaaaaaccccccccdd"   // U+0100 Ā to ď
    "ddeeeeeeeeeegggg"   // U+0110 Đ to ğ
    "gggghhhhiiiiiiii"   // U+0120 Ġ to į
    "ii**jjkkklllllll"   // U+0130 İ to Ŀ
    "lllnnnnnnnnnoooo"   // U+0140 ŀ to ŏ
    "oo**rrrrrrssssss"   // U+0150 Ő to ş
    "ssttttttuuuuuuuu"   // U+0160 Š to ů
    "uuuuwwyyyzzzzzzs";  // U+0170 Ű to ſ
static_assert(kBaseLetters.size() == 0x180 - kFoldedFirst);

struct Ligature {
    char32_t codePoint;
    std::string_view letters;
};
constexpr std::array<Ligature, 9> kLigatures = {{
    {0xC6, "ae"},
    {0xDE, "th"},
    {0xDF, "ss"},
    {0xE6, "ae"},
    {0xFE, "th"},
    {0x132, "ij"},
    {0x133, "ij"},
    {0x152, "oe"},
    {0x153, "oe"},
}};

// The code points of `bytes` when they are valid UTF-8 (no overlong form, no
// surrogate, nothing above U+10FFFF); false otherwise.
bool decodeUtf8(std::string_view bytes, std::u32string& codePoints)
{
    codePoints.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        codePoints.push_back(codePoint);
        i += length;
    }
    return true;
}

void decodeWindows1252(std::string_view bytes, std::u32string& codePoints)
{
    codePoints.clear();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        codePoints.push_back(value >= 0x80 && value <= 0x9F ? kWindows1252High[value - 0x80u] : char32_t{value});
    }
}

void appendUtf8(char32_t codePoint, std::string& out)
{
    const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(static_cast<unsigned char>(value))); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

void appendFolded(char32_t codePoint, std::string& out)
{
    if (codePoint >= 'A' && codePoint <= 'Z') {
        out.push_back(static_cast<char>(codePoint - 'A' + 'a'));
        return;
    }
    if (codePoint >= kFoldedFirst && codePoint < kFoldedFirst + kBaseLetters.size()) {
        const char letter = kBaseLetters[codePoint - kFoldedFirst];
        if (letter == '*') {
            const auto ligature = std::find_if(kLigatures.begin(), kLigatures.end(),
                                               [codePoint](const Ligature& l) { return l.codePoint == codePoint; });
            out += ligature->letters;
            return;
        }
        if (letter != '.') {
            out.push_back(letter);
            return;
        }
    }
    appendUtf8(codePoint, out);
}

// Where a group stands in the ranking: the six groups of the group list in
// its order, then all others.

std::size_t groupRank(std::string_view group)
{
    return static_cast<std::size_t>(std::find(kFoodGroups.begin(), kFoodGroups.end(), group) - kFoodGroups.begin());
}

// Appends the folded form of `bytes` to `out`; `codePoints` is room to work in.
void appendFoldedText(std::string_view bytes, std::string& out, std::u32string& codePoints)
{
    // Most names are plain ASCII, which needs no decoding.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (const char c : bytes) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        return;
    }
    if (!decodeUtf8(bytes, codePoints)) decodeWindows1252(bytes, codePoints);
    for (const char32_t codePoint : codePoints) appendFolded(codePoint, out);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string foldForSearch(std::string_view bytes)
{
    std::string folded;
    std::u32string codePoints;
    appendFoldedText(bytes, folded, codePoints);
    return folded;
}

std::vector<std::string> searchWords(std::string_view query)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && isBlank(query[i])) ++i;
        const std::size_t start = i;
        while (i < query.size() && !isBlank(query[i])) ++i;
        if (i > start) words.push_back(foldForSearch(query.substr(start, i - start)));
    }
    return words;
}

std::string textAsUtf8(std::string_view bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(bytes);
    }
    std::u32string codePoints;
    if (decodeUtf8(bytes, codePoints)) return std::string(bytes);
    decodeWindows1252(bytes, codePoints);
    std::string text;
    for (const char32_t codePoint : codePoints) appendUtf8(codePoint, text);
    return text;
}

void FoldedNames::append(std::string_view name)
{
    std::u32string codePoints;
    appendFoldedText(name, m_folded, codePoints);
    m_ends.push_back(m_folded.size());
}

void FoldedNames::shrinkToFit()
{
    m_folded.shrink_to_fit();
    m_ends.shrink_to_fit();
}

std::vector<std::size_t> FoldedNames::find(const std::vector<std::string>& words) const
{
    std::vector<std::size_t> found;
    if (words.empty()) return found;

    // The names that start with the first word go into `found` as they come,
    // the others into `later`; both are then in the order of the appends.
    std::vector<std::size_t> later;
    const std::string_view folded = m_folded;
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        const std::string_view name = folded.substr(start, m_ends[i] - start);
        start = m_ends[i];
        const bool hasAll = std::all_of(words.begin(), words.end(), [name](const std::string& word) {
            return name.find(word) != std::string_view::npos;
        });
        if (!hasAll) continue;
        (name.starts_with(words.front()) ? found : later).push_back(i);
    }
    found.insert(found.end(), later.begin(), later.end());
    return found;
}

FoodIndex::FoodIndex(std::vector<FoodRecord> records) : m_records(std::move(records))
{
    // Each record's place in the ranking, worked out once for the sort.
    struct RankKey {
        std::size_t groupRank;
        std::string_view otherGroup;  // only the groups after the six are ordered by their names
        bool own;
        int line;
        std::size_t position;
        bool operator<(const RankKey& other) const
        {
            return std::tie(groupRank, otherGroup, own, line, position) <
                   std::tie(other.groupRank, other.otherGroup, other.own, other.line, other.position);
        }
    };
    std::vector<RankKey> keys;
    keys.reserve(m_records.size());
    for (std::size_t position = 0; position < m_records.size(); ++position) {
        const FoodRecord& record = m_records[position];
        const std::size_t rank = groupRank(record.group);
        keys.push_back(
            {rank, rank < kFoodGroups.size() ? std::string_view() : record.group, record.own, record.line, position});
    }
    std::sort(keys.begin(), keys.end());
    m_rankedPositions.reserve(keys.size());
    for (const RankKey& key : keys) m_rankedPositions.push_back(key.position);

    for (const std::size_t position : m_rankedPositions) m_folded.append(m_records[position].name);
    m_folded.shrinkToFit();
}

std::vector<std::size_t> FoodIndex::search(std::string_view query) const
{
    std::vector<std::size_t> found = m_folded.find(searchWords(query));
    for (std::size_t& position : found) position = m_rankedPositions[position];
    return found;
}

Expected<FoodTable> loadFoods(const std::filesystem::path& workFolder, const std::filesystem::path& shippedFolder,
                              std::int16_t bound, const std::vector<FoodRecord>& myFoods)
{
    const auto bytes = readProteinTable(workFolder, shippedFolder);
    if (!bytes) {
        return bytes.error();
    }
    TableRecords all = readAllRecords(*bytes);
    FoodTable table{{}, std::move(all.fault), all.badRecords};
    for (const TableRecord& record : all.records) {
        if (record.grams <= bound) {
            table.foods.push_back(FoodRecord{std::string(record.group), std::string(record.name), record.servingSize,
                                             std::string(record.unit), record.grams, record.line});
        }
    }
    std::copy_if(myFoods.begin(), myFoods.end(), std::back_inserter(table.foods),
                 [bound](const FoodRecord& food) { return food.grams <= bound; });
    return table;
}

int itemListPosition(const std::vector<FoodRecord>& foods, std::size_t index, std::int16_t bound)
{
    const std::string& group = foods.at(index).group;
    return static_cast<int>(
        std::count_if(foods.begin(), foods.begin() + static_cast<std::ptrdiff_t>(index),
                      [&](const FoodRecord& food) { return food.group == group && food.grams <= bound; }));
}

std::string groupOfEntry(std::string_view entryName, const std::vector<FoodRecord>& foods)
{
    std::string group;
    for (const FoodRecord& food : foods) {
        if (encodableText(food.name) != entryName) continue;
        if (!group.empty() && group != food.group) return {};
        group = food.group;
    }
    return group;
}

}  // namespace veltrano
