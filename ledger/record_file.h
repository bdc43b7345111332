#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ledger/day_ledger.h"
#include "ledger/durable_file.h"

namespace veltrano {

inline constexpr const char* kRecordFileName = "record.dat";

// Why a record file could not be loaded. line is 0 when the fault is not tied
// to a line (the file cannot be opened).
struct RecordFault {
    int line = 0;
    std::string fault;
};

// The bytes of the record file for this state. Line 1 holds RecordDate.
std::string RecordFileBytes(const DayLedger& ledger, const DietRecords& records);

// The state of a new record file: a budget of 700, nothing recorded, dated today.
void ResetToNewFile(DayLedger& ledger, DietRecords& records, Date today);

// Parses record file bytes into the stored fields of ledger and records.
// On failure nothing is changed and the fault says where and why.
std::optional<RecordFault> ParseRecordFile(std::string_view bytes, DayLedger& ledger, DietRecords& records);

bool RecordFileExists(const std::filesystem::path& folder);

// Reads folder/record.dat (ParseRecordFile on its bytes).
std::optional<RecordFault> ReadRecordFile(const std::filesystem::path& folder, DayLedger& ledger, DietRecords& records);

// Writes folder/record.dat durably; the reason on failure.
std::optional<std::string> WriteRecordFile(const std::filesystem::path& folder, const DayLedger& ledger,
                                           const DietRecords& records);

// WriteRecordFile, with a folder that could not be synced after the rename
// told apart from a failed write.
DurableWrite SaveRecordFile(const std::filesystem::path& folder, const DayLedger& ledger, const DietRecords& records);

// Moves a damaged folder/record.dat aside as record.dat.damaged-<stamp>
// (a further -N when that name is taken). Returns the new name, or the reason
// on failure in `error`.
std::optional<std::filesystem::path> KeepDamagedAside(const std::filesystem::path& folder, const std::string& stamp,
                                                      std::string& error);

}  // namespace veltrano
