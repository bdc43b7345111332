#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "ledger/day_ledger.h"

namespace veltrano::test {

// "2024-03-05" as a Date; the text must be a valid date.
Date dateOf(const std::string& text);

// A day list of `entries`, the first the newest.
DayList dayListOf(const std::vector<DietEntry>& entries);

// Every day of use in the journal, in the order of use, one line each:
// "2024-03-01 700 30: Ham 20, Egg 10", "? - 15: Egg 15" for a day whose date
// and budget are not known; or the fault.
std::string journalText(Journal& journal);

// Opens the journal in `folder`, failing the test when it cannot.
Journal openJournal(const std::filesystem::path& folder);

}  // namespace veltrano::test
