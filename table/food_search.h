#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/expected.h"
#include "table/protein_table.h"

namespace veltrano {

// The readable foods of a table (or of the user's own foods), of every group,
// in the order of the file, with the first record that could not be read and
// how many could not.
struct FoodTable {
    std::vector<FoodRecord> foods;
    std::optional<Fault> fault;
    int badRecords = 0;
};

// Finds and reads the table as a group click does (readProteinTable, with its
// messages) and gives every food within `bound` grams per serving, then those
// of `myFoods`: those a group click could list.
Expected<FoodTable> loadFoods(const std::filesystem::path& workFolder, const std::filesystem::path& shippedFolder,
                              std::int16_t bound, const std::vector<FoodRecord>& myFoods = {});

// Where `foods[index]` stands in the item list of its group that a group click
// on the same table fills under `bound`: the foods of its group before it
// whose grams do not exceed `bound`. `foods` may hold foods above the bound,
// as Find Food's do with the limit on.
int itemListPosition(const std::vector<FoodRecord>& foods, std::size_t index,
                     std::int16_t bound = std::numeric_limits<std::int16_t>::max());

// The group of the food an entry named `entryName` came from: the one group
// of every food of `foods` whose name a record line holds as `entryName`
// (encodableText), or empty when no food has that name or foods of two groups
// have it, which an entry's name cannot tell apart.
std::string groupOfEntry(std::string_view entryName, const std::vector<FoodRecord>& foods);

// The form in which names and typed words are compared: letters in lower
// case, and the Latin letters of Latin-1 and Latin Extended-A without their
// accents (é to e, Ø to o; Æ to ae, ß to ss, Œ to oe, Þ to th, Ĳ to ij).
// Bytes in valid UTF-8 are read as UTF-8, any others as Windows-1252, as a
// name is shown; the result is UTF-8. Other characters stay as they are.
std::string foldForSearch(std::string_view bytes);

// The words of a typed query, split at blanks and each folded as
// foldForSearch does.
std::vector<std::string> searchWords(std::string_view query);

// `bytes` in UTF-8: valid UTF-8 as it is, any other bytes read as
// Windows-1252, as a name is shown.
std::string textAsUtf8(std::string_view bytes);

// Names folded once, end to end, so that a keystroke's search only compares:
// the matching that Find Food does for every kind of food.
class FoldedNames final {
public:
    // Folds `name` and keeps it as the next one, at position size().
    void append(std::string_view name);
    std::size_t size() const { return m_ends.size(); }
    // Gives back the room the appends left over.
    void shrinkToFit();
    // The bytes held on the heap.
    std::size_t heapBytes() const { return m_folded.capacity() + m_ends.capacity() * sizeof(std::size_t); }

    // The positions of the names that hold every word of `words` (as
    // searchWords gives them), each anywhere in the name: first those that
    // start with the first word, then the others, each in the order of the
    // appends. No words find nothing.
    std::vector<std::size_t> find(const std::vector<std::string>& words) const;

private:
    std::string m_folded;
    std::vector<std::size_t> m_ends;
};

// The foods of a table, each name folded once, so that a keystroke's search
// only compares.
class FoodIndex final {
public:
    explicit FoodIndex(std::vector<FoodRecord> records);

    const std::vector<FoodRecord>& records() const { return m_records; }

    // The positions in records() of the foods whose names hold every word of
    // `query` (UTF-8, words split at blanks), each anywhere in the name,
    // folded on both sides. Best first: the names that start with the first
    // word, then the others; within each, by group (Breads, Dairy, Fruits,
    // Grains, Meats, Vegetables, then any other group by its name), the
    // table's foods before the user's own, and then in their file's order. A
    // query without words finds nothing, so that an empty field shows an
    // empty list rather than the whole table.
    std::vector<std::size_t> search(std::string_view query) const;

private:
    std::vector<FoodRecord> m_records;
    // The folded names in the ranked order.
    FoldedNames m_folded;
    // The position in m_records of each folded name.
    std::vector<std::size_t> m_rankedPositions;
};

}  // namespace veltrano
