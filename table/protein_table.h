#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/expected.h"
#include "table/text_list.h"

namespace veltrano {

inline constexpr const char* kProteinTableFileName = "proteintable.txt";

// The groups of the group list, in its order.
inline constexpr std::array<std::string_view, 6> kFoodGroups = {"Breads", "Dairy", "Fruits",
                                                                "Grains", "Meats", "Vegetables"};

// A food of the table or one of the user's own, as the search and the
// user's own foods hold it.
struct FoodRecord {
    std::string group;
    std::string name;  // the bytes of its file, which go to the record file unchanged
    std::int16_t servingSize = 0;
    std::string unit;
    std::int16_t grams = 0;
    int line = 0;      // the record's 1-based line in its file
    bool own = false;  // one of the user's own foods, from myfoods.txt

    bool operator==(const FoodRecord&) const = default;
};

// A record of the table; its texts are views into the table's bytes.
struct TableRecord {
    std::string_view group;
    std::string_view name;
    std::int16_t servingSize = 0;
    std::string_view unit;
    std::int16_t grams = 0;
    int line = 0;  // the record's 1-based line in the table, where it is known

    bool operator==(const TableRecord&) const = default;
};

// Reads the record on `line` (its line end may follow). The fault's line is
// 0: the caller knows which line of the table it gave.
Expected<TableRecord> readTableRecord(std::string_view line);

// Every record of a table, of every group, in the order of the file. A UTF-8
// byte order mark before the first line, as some editors write, is passed over.
struct TableRecords {
    std::vector<TableRecord> records;
    std::optional<Fault> fault;  // the first bad record, if any
    int badRecords = 0;          // how many records were skipped
};
TableRecords readAllRecords(std::string_view tableBytes);

// The listed records in the order of the file, a column for each list, with
// the numbers as NumberText writes them.
struct MenuSelection {
    TextList names;
    TextList servingSizes;
    TextList units;
    TextList grams;
    std::vector<bool> own;       // for each name, whether it is one of the user's own foods
    std::optional<Fault> fault;  // the first bad record, if any
    int badRecords = 0;          // how many records were skipped
};

// The largest protein grams listed: 2001, or the balance shown when the limit
// is on (its caption read by Val and rounded half to even; a balance beyond
// 16 bits is held at -32768 or 32767).
std::int16_t menuBound(bool limitOn, std::string_view balanceCaption);

// The records of `group` (equal letter for letter) whose grams do not exceed
// `bound`, from the bytes of a table, then the user's own foods of the group
// within the same bound, in their order, marked as the user's.
MenuSelection selectMenuItems(std::string_view tableBytes, std::string_view group, std::int16_t bound,
                              const std::vector<FoodRecord>& myFoods = {});

// Where the table is read from: the user's own in `workFolder`, else the one
// shipped in `shippedFolder`. nullopt when neither exists.
std::optional<std::filesystem::path> findProteinTable(const std::filesystem::path& workFolder,
                                                      const std::filesystem::path& shippedFolder);

// Finds the table (findProteinTable) and reads it whole. A table missing from
// both folders and one that cannot be read each give their own message, whole,
// as the user is shown it.
Expected<std::string> readProteinTable(const std::filesystem::path& workFolder,
                                       const std::filesystem::path& shippedFolder);

// Finds the table (findProteinTable), reads it and selects `group`'s records
// within `bound`, then those of `myFoods`, with readProteinTable's messages.
Expected<MenuSelection> loadMenu(const std::filesystem::path& workFolder, const std::filesystem::path& shippedFolder,
                                 std::string_view group, std::int16_t bound,
                                 const std::vector<FoodRecord>& myFoods = {});

}  // namespace veltrano
