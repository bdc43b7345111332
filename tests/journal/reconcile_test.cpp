// The journal brought level with the record file at start, after runs of
// saves of which some never reached the journal.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "journal/journal.h"
#include "journal_support.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

using test::dateOf;

// One scenario: a script of saves and journal writes, with the journal text that must stand after
// the next start. Leaving "sync" out of a script stands for a crash between the two writes.
struct ReconcileCase {
    std::string name;
    // Steps, as the program takes them, separated by commas:
    //   "on DATE"            the program starts on DATE (a new day when it differs)
    //   "add NAME GRAMS"     an entry added to today
    //   "delete SLOT"        today's entry at SLOT deleted
    //   "earlier DAY SLOT G" the entry at SLOT of the DAYth earlier day given G grams
    //   "hand DAY NAME G..." record.dat edited: the DAYth earlier day's list replaced
    //   "budget B"           a new budget
    //   "sync"               the journal's write after the save of record.dat
    //   "backup", "restore"  a copy of record.dat kept, and put back
    // A step without "sync" after it is a save that the journal never saw.
    std::string steps;
    // One line for a day: date, budget, total, then the entries with the newest first. A day that
    // the journal first meets as an earlier day of the records shows "?" for its date and "-" for
    // its budget.
    std::string journal;  // after the next start, in the order of use
};

using test::PrintTo;

// Stands for the contents of record.dat; the steps change it in memory. Ledger and records belong
// together, since a day's total lies in one and its entries in the other, so they are copied as
// one.
struct State {
    DayLedger ledger;
    DietRecords records;
};

// Returns the list itself, so that callers change the records in place. Day 1 is the latest
// earlier day. A number other than 1 or 2 falls through to Prev3, so scripts must keep to 1 to 3.
DayList& earlierList(DietRecords& records, int day)
{
    return day == 1 ? records.Prev : day == 2 ? records.Prev2 : records.Prev3;
}

// Counts only the first Count slots, as the rest of Entries is no part of the day. An empty list
// gives 0.
int listGrams(const DayList& list)
{
    int grams = 0;
    for (int slot = 0; slot < list.Count; ++slot) grams += list.Entries[static_cast<std::size_t>(slot)].Grams;
    return grams;
}

class ReconcileTest : public ::testing::TestWithParam<ReconcileCase> {};

// The first journal lives in an inner block, so it is destroyed before the second is opened on the
// same folder, as when the program ends and starts again. The state outlives the block and carries
// over what the record file would hold. A failed ASSERT or FAIL leaves the test at once, so a
// half-played script is never compared with the expected text.
TEST_P(ReconcileTest, JournalHoldsEveryDayAfterTheNextStart)
{
    const test::TempFolder folder;
    State state;
    State backup;
    bool started = false;
    {
        Journal journal = test::openJournal(folder.path());
        std::stringstream steps(GetParam().steps);
        // The blank after a comma stays in the step, but reading the verb with >> skips it.
        for (std::string step; std::getline(steps, step, ',');) {
            std::istringstream words(step);
            std::string verb;
            words >> verb;
            if (verb == "on") {
                std::string date;
                words >> date;
                // Only the first "on" makes a new file; later ones go through isNewDay alone. A
                // script must therefore begin with "on", or its edits would fall on a ledger that
                // was never reset.
                if (!started) resetToNewFile(state.ledger, state.records, dateOf(date));
                if (isNewDay(state.ledger, dateOf(date))) New_Day(state.ledger, state.records, dateOf(date));
                started = true;
            } else if (verb == "add") {
                DietEntry entry;
                words >> entry.Name >> entry.Grams;
                // Slot 0 is the top of the list: Egg 10 and then Ham 20 read "Ham 20, Egg 10", and
                // "delete 0" after them takes out Ham.
                insertTodayEntry(state.ledger, state.records, 0, entry);
            } else if (verb == "delete") {
                int slot = 0;
                words >> slot;
                (void)removeTodayEntry(state.ledger, state.records, slot);
            } else if (verb == "earlier") {
                int day = 0;
                int slot = 0;
                std::int16_t grams = 0;
                words >> day >> slot >> grams;
                DietEntry& entry = earlierList(state.records, day).Entries[static_cast<std::size_t>(slot)];
                // The total moves by the difference, so this must come before the entry takes its
                // new grams. With Ham 20 and Egg 10, "earlier 1 0 15" gives 30 + 15 - 20 = 25 in
                // DailyTotals[0].
                state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] = static_cast<std::int16_t>(
                    state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] + grams - entry.Grams);
                entry.Grams = grams;
            } else if (verb == "hand") {
                int day = 0;
                words >> day;
                std::vector<DietEntry> entries;
                // Reads pairs until one is incomplete or the words run out. A name ends at the
                // first blank, so scripts can use only names of one word.
                for (DietEntry entry; words >> entry.Name >> entry.Grams;) entries.push_back(entry);
                earlierList(state.records, day) = test::dayListOf(entries);
                // The whole list is new, so its total is summed afresh: "hand 1 Bread 7 Jam 3"
                // gives 10.
                state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] =
                    static_cast<std::int16_t>(listGrams(earlierList(state.records, day)));
            } else if (verb == "budget") {
                words >> state.ledger.Budget;
            } else if (verb == "sync") {
                // The same call as at a start, so it also brings in what earlier steps left out.
                // In DayOfTheRecordFileMissingFromTheJournal the sync on 2024-03-03 adds the
                // skipped Tea 5 as "? - 5".
                const auto synced = journal.reconcile(state.ledger, state.records);
                ASSERT_TRUE(synced) << synced.error().text;
            } else if (verb == "backup") {
                // Copies the record side alone; the journal keeps what is written later, and so is
                // ahead after "restore".
                backup = state;
            } else if (verb == "restore") {
                state = backup;
            } else {
                // Without this a misspelt verb would be passed over, and the case would test
                // another script than the one it shows.
                FAIL() << "no such step: " << step;
            }
        }
    }
    // The next start: the journal opened again and brought level.
    Journal journal = test::openJournal(folder.path());
    const auto reconciled = journal.reconcile(state.ledger, state.records);
    ASSERT_TRUE(reconciled) << reconciled.error().text;
    EXPECT_EQ(test::journalText(journal), GetParam().journal);
    // A second start changes nothing.
    const auto again = journal.reconcile(state.ledger, state.records);
    ASSERT_TRUE(again) << again.error().text;
    // Were this to differ, days would be added or changed at each start although nothing was saved
    // in between.
    EXPECT_EQ(test::journalText(journal), GetParam().journal);
}

// The two edits by hand show where a changed day ends and another begins: Tea 5 turned into Tea 8
// changes 2024-03-02, while Bread and Jam in place of Rice and Tea leave that day alone and add a
// "?" day after it. A date does not identify a day either: a clock moved back to 2024-03-01 gives
// a second day of that date, placed last. In the final case the records list entries for three
// earlier days but hold totals further back, so the oldest day is only "? - 10:".
const ReconcileCase kCases[] = {
    {"SyncedAfterEverySave", "on 2024-03-01, add Egg 10, sync, add Ham 20, sync, on 2024-03-02, sync, add Tea 5, sync",
     "2024-03-01 700 30: Ham 20, Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"},
    {"CrashAfterTheSaveOfAnAdd", "on 2024-03-01, add Egg 10, sync, add Ham 20", "2024-03-01 700 30: Ham 20, Egg 10\n"},
    {"CrashAfterTheSaveOfADelete", "on 2024-03-01, add Egg 10, add Ham 20, sync, delete 0",
     "2024-03-01 700 10: Egg 10\n"},
    {"CrashAfterTheSaveOfABudget", "on 2024-03-01, add Egg 10, sync, budget 650", "2024-03-01 650 10: Egg 10\n"},
    {"CrashAfterTheSaveOfANewDay", "on 2024-03-01, add Egg 10, sync, on 2024-03-02",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 0:\n"},
    {"CrashAfterTheSaveOfAnEarlierDayEdit",
     "on 2024-03-01, add Egg 10, add Ham 20, sync, on 2024-03-02, sync, earlier 1 0 15",
     "2024-03-01 700 25: Ham 15, Egg 10\n"
     "2024-03-02 700 0:\n"},
    {"CrashBeforeTheFirstJournalWrite", "on 2024-03-01, add Egg 10, on 2024-03-02, add Tea 5",
     "? - 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"},
    {"RecordFileEditedByHandInOneEntry",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-03, sync, hand 1 Tea 8",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 8: Tea 8\n"
     "2024-03-03 700 0:\n"},
    {"RecordFileRewrittenByHand",
     "on 2024-03-01, add Egg 10, add Ham 20, sync, on 2024-03-02, add Tea 5, add Rice 30, sync, on 2024-03-03, "
     "sync, hand 1 Bread 7 Jam 3",
     "2024-03-01 700 30: Ham 20, Egg 10\n"
     "2024-03-02 700 35: Rice 30, Tea 5\n"
     "? - 10: Bread 7, Jam 3\n"
     "2024-03-03 700 0:\n"},
    {"RecordFileRestoredFromABackup",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, backup, add Ham 20, sync, on 2024-03-03, "
     "add Rice 30, sync, restore",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n"},
    {"RecordFileRestoredAndANewDay",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, backup, on 2024-03-03, add Rice 30, sync, "
     "restore, on 2024-03-04",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n"
     "2024-03-04 700 0:\n"},
    {"ClockMovedBack", "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-02-20, add Ham 20",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-02-20 700 20: Ham 20\n"},
    {"ClockMovedBackAndSynced",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-02-20, sync, add Ham 20, sync",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-02-20 700 20: Ham 20\n"},
    {"ClockMovedBackToADateAlreadyUsed",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-01, add Ham 20",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-01 700 20: Ham 20\n"},
    {"ClockMovedBackToADateAlreadyUsedAndSynced",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-01, sync, add Ham 20, sync",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-01 700 20: Ham 20\n"},
    {"DayOfTheRecordFileMissingFromTheJournal",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, on 2024-03-03, add Rice 30, sync",
     "2024-03-01 700 10: Egg 10\n"
     "? - 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n"},
    {"SeededFromARecordFileOlderThanTheJournal",
     "on 2024-03-01, add Egg 10, on 2024-03-02, add Tea 5, on 2024-03-03, add Ham 20, on 2024-03-04, add Rice 30, "
     "on 2024-03-05, add Milk 8",
     "? - 10:\n"
     "? - 5: Tea 5\n"
     "? - 20: Ham 20\n"
     "? - 30: Rice 30\n"
     "2024-03-05 700 8: Milk 8\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReconcileTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace veltrano
