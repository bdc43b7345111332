#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/day_ledger.h"
#include "ledger/expected.h"
#include "ledger/file_io.h"

namespace veltrano {

inline constexpr const char* kRecordFileName = "record.dat";

// The bytes of the record file for this state. Line 1 holds RecordDate.
std::string recordFileBytes(const DayLedger& ledger, const DietRecords& records);

// The state of a new record file: a budget of 700, nothing recorded, dated today.
void resetToNewFile(DayLedger& ledger, DietRecords& records, Date today);

// Parses record file bytes into the stored fields of ledger and records; a
// UTF-8 byte order mark before them is passed over. On failure nothing is
// changed and the fault says where and why.
Expected<void> parseRecordFile(std::string_view bytes, DayLedger& ledger, DietRecords& records);

bool recordFileExists(const std::filesystem::path& folder);

// Reads folder/record.dat (parseRecordFile on its bytes); a file that cannot
// be read gives a fault of line 0.
Expected<void> readRecordFile(const std::filesystem::path& folder, DayLedger& ledger, DietRecords& records);

// Writes folder/record.dat durably (writeFileDurably).
Expected<Written> writeRecordFile(const std::filesystem::path& folder, const DayLedger& ledger,
                                  const DietRecords& records);

// Moves a damaged folder/record.dat aside (keepFileAside) as
// record.dat.damaged-<stamp> (a further -N when that name is taken), never
// over an earlier one. Where record.dat is a link, the file it leads to is
// moved aside in its folder, under its own name, and the link stays. Returns
// the new name.
Expected<std::filesystem::path> keepDamagedAside(const std::filesystem::path& folder, const std::string& stamp);

}  // namespace veltrano
