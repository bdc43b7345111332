#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/day_ledger.h"
#include "ledger/file_io.h"

namespace veltrano::test {

// The state of save number `seq` in a run of saves that change everything:
// the date, the numbers, the counts (0 to 49 and 0 to 101, so the file's
// length changes from save to save) and the names. Two numbers give two
// different states and two different files.
void makeChangingState(std::uint32_t seq, DayLedger& ledger, DietRecords& records);

// What a caller is told by one save: "saved", "failed: REASON", or
// "saved, folder not synced: REASON".
std::string saveReport(const Expected<Written>& written);

// The names of the temporary files that a save leaves next to
// folder/record.dat while it runs, sorted.
std::vector<std::string> temporariesIn(const std::filesystem::path& folder);

}  // namespace veltrano::test
