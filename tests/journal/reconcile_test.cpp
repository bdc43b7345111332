// The journal brought level with the record file at start, after runs of
// saves of which some never reached the journal.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "journal/journal.h"
#include "journal_support.h"
#include "ledger/numbers.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

using test::dateOf;

struct ReconcileCase {
    std::string name;
    // Steps, as the program takes them, separated by commas:
    //   "on DATE"            the program starts on DATE, or the day turns to
    //                        DATE while it runs (a new day when it differs; a
    //                        day the journal holds comes back into today)
    //   "start DATE"         the program is started again on DATE: record.dat
    //                        as on disk is reconciled, then the day rolls over
    //   "add NAME GRAMS"     an entry added to today
    //   "delete SLOT"        today's entry at SLOT deleted
    //   "earlier DAY SLOT G" the entry at SLOT of the DAYth earlier day given G grams
    //   "hand DAY NAME G..." record.dat edited: the DAYth earlier day's list replaced
    //   "budget B"           a new budget
    //   "sync"               the journal's write after the save of record.dat
    //                        (refused while another program holds the journal)
    //   "backup", "restore"  a copy of record.dat kept, and put back while the
    //                        program runs (read anew, and synced as read)
    //   "putback"            the copy put back while the program is closed
    //   "lock", "unlock"     another program holds the journal, and lets go
    //   "lose"               record.dat deleted: the next start makes it
    //                        again from the journal
    // A step without "sync" after it is a save that the journal never saw.
    std::string steps;
    std::string journal;  // after the next start, in the order of use
    // record.dat as the journal would make it again on the last date (see
    // rebuiltText).
    std::string rebuilt;
};

using test::PrintTo;

struct State {
    DayLedger ledger;
    DietRecords records;
    RecordDates dates;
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

std::string listText(const DayList& list)
{
    std::string text;
    for (int slot = 0; slot < list.Count; ++slot) {
        const DietEntry& entry = list.Entries[static_cast<std::size_t>(slot)];
        text += (slot == 0 ? " " : ", ") + entry.Name + ' ' + std::to_string(entry.Grams);
    }
    return text;
}

// record.dat made again from the journal on `today`, one line a list:
// "2024-03-03 700 30: Rice 30" for today, "2024-03-02 5: Tea 5" for each
// earlier list ("?" for a day of no known date), "totals 30 5" for the
// totals, newest first.
std::string rebuiltText(Journal& journal, Date today)
{
    const auto rebuilt = journal.rebuildRecord(today, RebuildCause::Missing);
    if (!rebuilt) return "fault: " + rebuilt.error().text;
    const DayLedger& ledger = rebuilt->ledger;
    std::string text = isoDateText(ledger.RecordDate) + ' ' + NumberText(ledger.Budget) + ' ' +
                       NumberText(ledger.TodayTotal) + ':' + listText(rebuilt->records.Today) + '\n';
    const DayList* const lists[] = {&rebuilt->records.Prev, &rebuilt->records.Prev2, &rebuilt->records.Prev3};
    for (int k = 0; k < std::min<int>(ledger.DayCount, 3); ++k) {
        const auto& date = rebuilt->dates.earlier[static_cast<std::size_t>(k)];
        text += (date ? isoDateText(*date) : "?") + ' ' +
                std::to_string(ledger.DailyTotals[static_cast<std::size_t>(k)]) + ':' + listText(*lists[k]) + '\n';
    }
    text += "totals";
    for (int k = 0; k < ledger.DayCount; ++k)
        text += ' ' + std::to_string(ledger.DailyTotals[static_cast<std::size_t>(k)]);
    return text + '\n';
}

// The value of `result`, or a failed test and an empty value.
template <typename T>
T valueFrom(const Expected<T>& result)
{
    if (result) return *result;
    ADD_FAILURE() << result.error().text;
    return T{};
}

// The program's steps over the journal, as the day takes them.
class Program {
public:
    explicit Program(const std::filesystem::path& folder) : m_folder(folder) {}

    void step(const std::string& step)
    {
        std::istringstream words(step);
        std::string verb;
        words >> verb;
        if (verb == "on") {
            std::string date;
            words >> date;
            if (!m_started) resetToNewFile(m_state.ledger, m_state.records, dateOf(date));
            m_started = true;
            newDay(dateOf(date));
        } else if (verb == "start") {
            std::string date;
            words >> date;
            start(dateOf(date));
        } else if (verb == "add") {
            DietEntry entry;
            words >> entry.Name >> entry.Grams;
            insertTodayEntry(m_state.ledger, m_state.records, 0, entry);
        } else if (verb == "delete") {
            int slot = 0;
            words >> slot;
            (void)removeTodayEntry(m_state.ledger, m_state.records, slot);
        } else if (verb == "earlier") {
            int day = 0;
            int slot = 0;
            std::int16_t grams = 0;
            words >> day >> slot >> grams;
            DietEntry& entry = earlierList(m_state.records, day).Entries[static_cast<std::size_t>(slot)];
            m_state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] = static_cast<std::int16_t>(
                m_state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] + grams - entry.Grams);
            entry.Grams = grams;
        } else if (verb == "hand") {
            int day = 0;
            words >> day;
            std::vector<DietEntry> entries;
            for (DietEntry entry; words >> entry.Name >> entry.Grams;) entries.push_back(entry);
            earlierList(m_state.records, day) = test::dayListOf(entries);
            m_state.ledger.DailyTotals[static_cast<std::size_t>(day - 1)] =
                static_cast<std::int16_t>(listGrams(earlierList(m_state.records, day)));
        } else if (verb == "budget") {
            words >> m_state.ledger.Budget;
        } else if (verb == "sync") {
            sync();
        } else if (verb == "backup") {
            m_backup = m_state;
        } else if (verb == "restore") {
            // Read anew: the dates of its lists are the journal's to tell,
            // and the journal is levelled with it as read.
            m_state = m_backup;
            m_state.dates = valueFrom(journal().recordDates(m_state.ledger));
            sync();
        } else if (verb == "putback") {
            m_state = m_backup;
        } else if (verb == "lock") {
            m_otherProgram = test::lockJournal(m_folder);
            ASSERT_TRUE(m_otherProgram);
            m_locked = true;
        } else if (verb == "unlock") {
            m_otherProgram.reset();
            m_locked = false;
        } else if (verb == "lose") {
            m_lost = true;
        } else {
            FAIL() << "no such step: " << step;
        }
    }

    // The next start on the record date: the journal opened again and
    // brought level with record.dat as it is.
    State& nextStart()
    {
        m_journal.reset();
        m_state.dates = valueFrom(journal().recordDates(m_state.ledger));
        sync();
        return m_state;
    }

    Journal& journal()
    {
        if (!m_journal) m_journal.emplace(test::openJournal(m_folder));
        return *m_journal;
    }

private:
    void sync()
    {
        const auto synced = journal().reconcileDated(m_state.ledger, m_state.records, {}, m_state.dates);
        if (m_locked) {
            ASSERT_FALSE(synced);
            EXPECT_EQ(synced.error().text, "the journal is locked by another program");
            return;
        }
        ASSERT_TRUE(synced) << synced.error().text;
        m_state.dates = synced->dates;
    }

    // At a new day, the day that was today becomes the day before, with its
    // date; a day the journal holds of the new date comes back into today.
    void newDay(Date date)
    {
        if (!isNewDay(m_state.ledger, date)) return;
        m_state.dates = datesAfterNewDay(m_state.dates, m_state.ledger.RecordDate);
        New_Day(m_state.ledger, m_state.records, date);
        const auto held = valueFrom(journal().heldToday(m_state.ledger, m_state.dates));
        if (held) {
            m_state.records.Today = held->list;
            m_state.ledger.TodayTotal = held->total;
            m_state.ledger.Budget = held->budget;
        }
    }

    // A new run: record.dat read (or made again from the journal when it
    // was lost), reconciled as read, then the new day and its save.
    void start(Date date)
    {
        m_journal.reset();
        if (m_lost) {
            m_lost = false;
            const auto rebuilt = valueFrom(journal().rebuildRecord(date, RebuildCause::Missing));
            m_state = State{rebuilt.ledger, rebuilt.records, rebuilt.dates};
            m_started = true;
        } else {
            // Read even while another program writes the journal.
            m_state.dates = valueFrom(journal().recordDates(m_state.ledger));
            sync();
        }
        newDay(date);
        sync();
    }

    std::filesystem::path m_folder;
    std::optional<Journal> m_journal;
    State m_state;
    State m_backup;
    bool m_started = false;
    bool m_locked = false;
    bool m_lost = false;
    test::OtherProgram m_otherProgram;
};

class ReconcileTest : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(ReconcileTest, JournalHoldsEveryDayAfterTheNextStart)
{
    const test::TempFolder folder;
    Program program(folder.path());
    std::stringstream steps(GetParam().steps);
    for (std::string step; std::getline(steps, step, ',');) {
        program.step(step);
        if (::testing::Test::HasFatalFailure()) return;
    }
    State& state = program.nextStart();
    EXPECT_EQ(test::journalText(program.journal()), GetParam().journal);
    EXPECT_EQ(rebuiltText(program.journal(), state.ledger.RecordDate), GetParam().rebuilt);
    // A second start changes nothing.
    program.nextStart();
    EXPECT_EQ(test::journalText(program.journal()), GetParam().journal);
}

const ReconcileCase kCases[] = {
    {"SyncedAfterEverySave", "on 2024-03-01, add Egg 10, sync, add Ham 20, sync, on 2024-03-02, sync, add Tea 5, sync",
     "2024-03-01 700 30: Ham 20, Egg 10\n"
     "2024-03-02 700 5: Tea 5\n",
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-01 30: Ham 20, Egg 10\n"
     "totals 30\n"},
    {"CrashAfterTheSaveOfAnAdd", "on 2024-03-01, add Egg 10, sync, add Ham 20", "2024-03-01 700 30: Ham 20, Egg 10\n",
     "2024-03-01 700 30: Ham 20, Egg 10\n"
     "totals\n"},
    {"CrashAfterTheSaveOfADelete", "on 2024-03-01, add Egg 10, add Ham 20, sync, delete 0",
     "2024-03-01 700 10: Egg 10\n",
     "2024-03-01 700 10: Egg 10\n"
     "totals\n"},
    {"CrashAfterTheSaveOfABudget", "on 2024-03-01, add Egg 10, sync, budget 650", "2024-03-01 650 10: Egg 10\n",
     "2024-03-01 650 10: Egg 10\n"
     "totals\n"},
    {"CrashAfterTheSaveOfANewDay", "on 2024-03-01, add Egg 10, sync, on 2024-03-02",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 0:\n",
     "2024-03-02 700 0:\n"
     "2024-03-01 10: Egg 10\n"
     "totals 10\n"},
    {"CrashAfterTheSaveOfAnEarlierDayEdit",
     "on 2024-03-01, add Egg 10, add Ham 20, sync, on 2024-03-02, sync, earlier 1 0 15",
     "2024-03-01 700 25: Ham 15, Egg 10\n"
     "2024-03-02 700 0:\n",
     "2024-03-02 700 0:\n"
     "2024-03-01 25: Ham 15, Egg 10\n"
     "totals 25\n"},
    {"CrashBeforeTheFirstJournalWrite", "on 2024-03-01, add Egg 10, on 2024-03-02, add Tea 5",
     "? - 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n",
     "2024-03-02 700 5: Tea 5\n"
     "? 10: Egg 10\n"
     "totals 10\n"},
    {"RecordFileEditedByHandInOneEntry",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-03, sync, hand 1 Tea 8",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 8: Tea 8\n"
     "2024-03-03 700 0:\n",
     "2024-03-03 700 0:\n"
     "2024-03-02 8: Tea 8\n"
     "2024-03-01 10: Egg 10\n"
     "totals 8 10\n"},
    {"RecordFileRewrittenByHand",
     "on 2024-03-01, add Egg 10, add Ham 20, sync, on 2024-03-02, add Tea 5, add Rice 30, sync, on 2024-03-03, "
     "sync, hand 1 Bread 7 Jam 3",
     "2024-03-01 700 30: Ham 20, Egg 10\n"
     "2024-03-02 700 10: Bread 7, Jam 3\n"
     "2024-03-03 700 0:\n",
     "2024-03-03 700 0:\n"
     "2024-03-02 10: Bread 7, Jam 3\n"
     "2024-03-01 30: Ham 20, Egg 10\n"
     "totals 10 30\n"},
    {"RecordFileRestoredFromABackup",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, backup, add Ham 20, sync, on 2024-03-03, "
     "add Rice 30, sync, restore",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n",
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-01 10: Egg 10\n"
     "totals 10\n"},
    {"RecordFileRestoredAndANewDay",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, backup, on 2024-03-03, add Rice 30, sync, "
     "restore, on 2024-03-04",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n"
     "2024-03-04 700 0:\n",
     "2024-03-04 700 0:\n"
     "2024-03-03 30: Rice 30\n"
     "2024-03-02 5: Tea 5\n"
     "2024-03-01 10: Egg 10\n"
     "totals 30 5 10\n"},
    {"ClockMovedBack", "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-02-20, add Ham 20",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-02-20 700 20: Ham 20\n",
     "2024-02-20 700 20: Ham 20\n"
     "totals\n"},
    {"ClockMovedBackAndSynced",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-02-20, sync, add Ham 20, sync",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-02-20 700 20: Ham 20\n",
     "2024-02-20 700 20: Ham 20\n"
     "totals\n"},
    // Killed before the journal saw the new day: the next start cannot tell
    // this record.dat from a copy of the first 2024-03-01 put back, and
    // record.dat speaks for its own date.
    {"ClockMovedBackToADateAlreadyUsed",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-01, add Ham 20",
     "2024-03-01 700 20: Ham 20\n"
     "2024-03-02 700 5: Tea 5\n",
     "2024-03-01 700 20: Ham 20\n"
     "totals\n"},
    {"ClockMovedBackToADateAlreadyUsedAndSynced",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, sync, on 2024-03-01, sync, add Ham 20, sync",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 700 5: Tea 5\n"
     "2024-03-01 700 20: Ham 20\n",
     "2024-03-01 700 20: Ham 20\n"
     "2024-03-01 10: Egg 10\n"
     "totals 10\n"},
    {"DayOfTheRecordFileMissingFromTheJournal",
     "on 2024-03-01, add Egg 10, sync, on 2024-03-02, add Tea 5, on 2024-03-03, add Rice 30, sync",
     "2024-03-01 700 10: Egg 10\n"
     "2024-03-02 - 5: Tea 5\n"
     "2024-03-03 700 30: Rice 30\n",
     "2024-03-03 700 30: Rice 30\n"
     "2024-03-02 5: Tea 5\n"
     "2024-03-01 10: Egg 10\n"
     "totals 5 10\n"},
    {"SeededFromARecordFileOlderThanTheJournal",
     "on 2024-03-01, add Egg 10, on 2024-03-02, add Tea 5, on 2024-03-03, add Ham 20, on 2024-03-04, add Rice 30, "
     "on 2024-03-05, add Milk 8",
     "? - 10:\n"
     "? - 5: Tea 5\n"
     "? - 20: Ham 20\n"
     "? - 30: Rice 30\n"
     "2024-03-05 700 8: Milk 8\n",
     "2024-03-05 700 8: Milk 8\n"
     "? 30: Rice 30\n"
     "? 20: Ham 20\n"
     "? 5: Tea 5\n"
     "totals 30 20 5 10\n"},
    // The paths where record.dat and the journal part, with alike days.
    {"CopyPutBackAndStartedOnALaterDay",
     "on 2025-06-01, add Oats 10, add Milk 8, sync, backup, on 2025-06-02, sync, add Oats 10, add Milk 8, add Egg 6, "
     "sync, on 2025-06-03, sync, add Oats 10, add Milk 8, add Tuna 25, sync, putback, start 2025-06-04",
     "2025-06-01 700 18: Milk 8, Oats 10\n"
     "2025-06-02 700 24: Egg 6, Milk 8, Oats 10\n"
     "2025-06-03 700 43: Tuna 25, Milk 8, Oats 10\n"
     "2025-06-04 700 0:\n",
     "2025-06-04 700 0:\n"
     "2025-06-03 43: Tuna 25, Milk 8, Oats 10\n"
     "2025-06-02 24: Egg 6, Milk 8, Oats 10\n"
     "2025-06-01 18: Milk 8, Oats 10\n"
     "totals 43 24 18\n"},
    {"DayUsedWhileAnotherProgramHeldTheJournal",
     "on 2025-05-04, add Oats 10, add Milk 8, sync, lock, start 2025-05-05, add Oats 10, add Milk 8, sync, unlock, "
     "start 2025-05-06",
     "2025-05-04 700 18: Milk 8, Oats 10\n"
     "2025-05-05 700 18: Milk 8, Oats 10\n"
     "2025-05-06 700 0:\n",
     "2025-05-06 700 0:\n"
     "2025-05-05 18: Milk 8, Oats 10\n"
     "2025-05-04 18: Milk 8, Oats 10\n"
     "totals 18 18\n"},
    {"DayUsedWhileTheJournalWasHeldAndANewDayInTheSameRun",
     "on 2025-05-04, add Oats 10, add Milk 8, sync, lock, start 2025-05-05, add Oats 10, add Milk 8, sync, "
     "on 2025-05-06, sync, add Oats 10, unlock, sync",
     "2025-05-04 700 18: Milk 8, Oats 10\n"
     "2025-05-05 - 18: Milk 8, Oats 10\n"
     "2025-05-06 700 10: Oats 10\n",
     "2025-05-06 700 10: Oats 10\n"
     "2025-05-05 18: Milk 8, Oats 10\n"
     "2025-05-04 18: Milk 8, Oats 10\n"
     "totals 18 18\n"},
    {"RecordFileDeletedAndStartedTheSameDay",
     "on 2025-07-01, add Oats 10, add Milk 8, sync, on 2025-07-02, sync, add Lentils 18, add Egg 6, sync, lose, "
     "start 2025-07-02",
     "2025-07-01 700 18: Milk 8, Oats 10\n"
     "2025-07-02 700 24: Egg 6, Lentils 18\n",
     "2025-07-02 700 24: Egg 6, Lentils 18\n"
     "2025-07-01 18: Milk 8, Oats 10\n"
     "totals 18\n"},
    {"YesterdaysCopyPutBackWhileRunning",
     "on 2025-07-01, add Oats 10, add Milk 8, sync, backup, on 2025-07-02, sync, add Lentils 18, add Egg 6, sync, "
     "restore, on 2025-07-02, sync",
     "2025-07-01 700 18: Milk 8, Oats 10\n"
     "2025-07-02 700 24: Egg 6, Lentils 18\n",
     "2025-07-02 700 24: Egg 6, Lentils 18\n"
     "2025-07-01 18: Milk 8, Oats 10\n"
     "totals 18\n"},
    {"EarlierDayEditsMissedAcrossARestart",
     "on 2025-08-01, add Oats 10, add Milk 8, sync, on 2025-08-02, sync, add Oats 10, add Milk 8, sync, lock, "
     "earlier 1 0 9, sync, earlier 1 1 12, sync, unlock, start 2025-08-03",
     "2025-08-01 700 21: Milk 9, Oats 12\n"
     "2025-08-02 700 18: Milk 8, Oats 10\n"
     "2025-08-03 700 0:\n",
     "2025-08-03 700 0:\n"
     "2025-08-02 18: Milk 8, Oats 10\n"
     "2025-08-01 21: Milk 9, Oats 12\n"
     "totals 18 21\n"},
    {"TwoEntriesOfAnEarlierDayEditedByHand",
     "on 2025-08-01, add Oats 10, add Milk 8, sync, on 2025-08-02, sync, add Oats 10, add Milk 8, sync, "
     "hand 1 Oats 12 Milk 9, start 2025-08-03",
     "2025-08-01 700 21: Oats 12, Milk 9\n"
     "2025-08-02 700 18: Milk 8, Oats 10\n"
     "2025-08-03 700 0:\n",
     "2025-08-03 700 0:\n"
     "2025-08-02 18: Milk 8, Oats 10\n"
     "2025-08-01 21: Oats 12, Milk 9\n"
     "totals 18 21\n"},
    {"OlderRecordFileMetOnALaterDay",
     "on 2025-09-01, add Oats 10, on 2025-09-02, add Milk 8, on 2025-09-03, add Egg 6, on 2025-09-04, add Tuna 25, "
     "on 2025-09-05, add Oats 10, start 2025-09-07",
     "? - 10:\n"
     "? - 8: Milk 8\n"
     "? - 6: Egg 6\n"
     "? - 25: Tuna 25\n"
     "2025-09-05 700 10: Oats 10\n"
     "2025-09-07 700 0:\n",
     "2025-09-07 700 0:\n"
     "2025-09-05 10: Oats 10\n"
     "? 25: Tuna 25\n"
     "? 6: Egg 6\n"
     "totals 10 25 6 8 10\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReconcileTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace veltrano
