#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "ledger/day_ledger.h"
#include "ledger/expected.h"

struct sqlite3;

namespace veltrano::test {

// "2024-03-05" as a Date; the text must be a valid date.
Date dateOf(const std::string& text);

// A day list of `entries`, the first the newest.
DayList dayListOf(const std::vector<DietEntry>& entries);

// Every day of use in the journal, in the order of use, one line each:
// "2024-03-01 700 30: Ham 20, Egg 10", "? - 15: Egg 15" for a day whose date
// and budget are not known; or the fault.
std::string journalText(Journal& journal);

// A record file's state.
struct RecordState {
    DayLedger ledger;
    DietRecords records;
};

// Today 2024-03-02 with Tea 5, after 2024-03-01 with Ham 20 and Egg 10 (in
// that order, Egg first), with the budget of a new record file, 700.
RecordState twoDaysOfUse();

// Runs `sql` on `file` through SQLite itself, as a person with sqlite3 would.
void runSql(const std::filesystem::path& file, const std::string& sql);

struct CloseDatabase {
    void operator()(sqlite3* database) const;
};
using OtherProgram = std::unique_ptr<sqlite3, CloseDatabase>;

// Another program holding the write lock of the journal in `folder` until it
// is reset; empty when the lock cannot be taken.
OtherProgram lockJournal(const std::filesystem::path& folder);
// Another program part way through reading the journal in `folder`, as the
// export is: a read transaction held on what it read until it is reset;
// empty when it cannot read.
OtherProgram readJournal(const std::filesystem::path& folder);
// The one number `sql` gives on `program`'s connection; -1 when it fails.
std::int64_t numberOf(const OtherProgram& program, const char* sql);

// The dates of record.dat's earlier lists as the day carries them across
// reconciles: asked of the journal at the first reconcile of a run, then those
// each reconcile placed, moved on at each new day.
class DayDates {
public:
    // Brings `journal` level with the record file `ledger`, `records`.
    Expected<void> level(Journal& journal, const DayLedger& ledger, const DietRecords& records,
                         const RecordDetails& details = {});
    // Call before New_Day moves the record on from `wasToday`.
    void newDay(Date wasToday);

private:
    std::optional<RecordDates> m_dates;
};

// Opens the journal in `folder`, failing the test when it cannot.
Journal openJournal(const std::filesystem::path& folder);

}  // namespace veltrano::test
