#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "table/text_list.h"

namespace veltrano {

inline constexpr const char* kProteinTableFileName = "proteintable.txt";

// A record of the table that could not be read; the records before it are listed.
struct TableFault {
    int line = 0;
    std::string fault;
};

// The listed records in the order of the file, a column for each list, with
// the numbers as NumberText writes them.
struct MenuSelection {
    TextList names;
    TextList servingSizes;
    TextList units;
    TextList grams;
    std::optional<TableFault> fault;  // the first bad record, if any
    int badRecords = 0;               // how many records were skipped
};

// The largest protein grams listed: 2001, or the balance shown when the limit
// is on (its caption read by Val and rounded half to even; a balance beyond
// 16 bits is held at -32768 or 32767).
std::int16_t MenuBound(bool limitOn, std::string_view balanceCaption);

// The records of `group` (equal letter for letter) whose grams do not exceed
// `bound`, from the bytes of a table.
MenuSelection SelectMenuItems(std::string_view tableBytes, std::string_view group, std::int16_t bound);

// Where the table is read from: the user's own in `workFolder`, else the one
// shipped in `shippedFolder`. nullopt when neither exists.
std::optional<std::filesystem::path> FindProteinTable(const std::filesystem::path& workFolder,
                                                      const std::filesystem::path& shippedFolder);

}  // namespace veltrano
