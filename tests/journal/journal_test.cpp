// Opening the journal, its schema and its damage, and what it gives back.
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "case_name.h"
#include "expected_view.h"
#include "journal/journal.h"
#include "journal_support.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::dateOf;
using test::PrintTo;

using test::RecordState;
using test::runSql;

// The journal is filled from a record that knows the date of today but not of the day before, so
// one day is filed under a date and the other without one. The two kinds are then read by
// different calls.
TEST(JournalTest, ReadsTheSpanAndTheDaysItHolds)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    const RecordState state = test::twoDaysOfUse();
    test::DayDates dates;
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));

    // The first date of the span is included: 2024-03-02 is both the start asked for and the one
    // day returned. The undated day is left out, since no date places it inside a span.
    const auto span = journal.readSpan(dateOf("2024-03-02"), dateOf("2024-03-31"));
    ASSERT_TRUE(span) << span.error().text;
    ASSERT_EQ(span->size(), 1u);
    EXPECT_EQ((*span)[0].date, dateOf("2024-03-02"));
    EXPECT_EQ((*span)[0].budget, 700.0);
    EXPECT_EQ((*span)[0].total, 5.0);
    // A day without a date is reached by its order of use instead. Its total of 30 is Ham 20 and
    // Egg 10.
    const auto undated = journal.readUndated();
    ASSERT_TRUE(undated);
    ASSERT_EQ(undated->size(), 1u);
    EXPECT_EQ((*undated)[0].total, 30.0);
    // The record keeps one current budget and none for its earlier days, so this day has no value
    // here rather than 0 or a copy of 700.
    EXPECT_EQ((*undated)[0].budget, std::nullopt);
    EXPECT_EQ(test::valueOf(journal.readDayOfUse((*undated)[0].order)),
              (std::vector<JournalEntry>{{"Ham", 20, "", ""}, {"Egg", 10, "", ""}}));
    EXPECT_EQ(test::valueOf(journal.readDay(dateOf("2024-03-02"))), (std::vector<JournalEntry>{{"Tea", 5, "", ""}}));
    // A date with no day of use gives an empty list, not a fault.
    EXPECT_EQ(test::valueOf(journal.readDay(dateOf("2024-03-03"))), std::vector<JournalEntry>{});
}

TEST(JournalTest, TimesAndGroupsStayThroughLaterChanges)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    RecordState state = test::twoDaysOfUse();
    RecordDetails details;
    // The outer index is the list, 0 for today and 1 for the day before; the inner one is the slot
    // in that list. Egg, in slot 1 of the earlier day, gets a time but no group.
    details[0] = {{"08:15:00", "Beverages"}};
    details[1] = {{"19:30:00", "Meats"}, {"07:05:00", ""}};
    test::DayDates dates;
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records, details));
    // Another entry; its grams changed; the earlier day's first entry deleted.
    insertTodayEntry(state.ledger, state.records, 0, {"Milk", 8});
    // Milk went in at slot 0 and pushed Tea to slot 1, so this changes Tea from 5 to 6 grams and
    // today's total becomes 8 + 6 = 14.
    setTodayGrams(state.ledger, state.records, 1, 6);
    // Only the list is replaced; DailyTotals stays as it was. The expected line therefore keeps
    // the total 30 over a list of 10 grams, which shows that the total is filed as recorded, not
    // summed from the entries.
    state.records.Prev = test::dayListOf({{"Egg", 10}});
    // No details are passed this time, so the times and groups expected below can only come from
    // what the journal already held. Egg has moved from slot 1 to slot 0 and must keep its
    // 07:05:00: details follow the entry, not the slot.
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    EXPECT_EQ(test::journalText(journal),
              "? - 30: Egg 10 (07:05:00 )\n"
              "2024-03-02 700 14: Milk 8, Tea 6 (08:15:00 Beverages)\n");
}

TEST(JournalTest, EditsThatFailedWritesMissedLandOnTheirDay)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    RecordState state;
    resetToNewFile(state.ledger, state.records, dateOf("2024-03-01"));
    insertTodayEntry(state.ledger, state.records, 0, {"Egg", 10});
    insertTodayEntry(state.ledger, state.records, 0, {"Ham", 20});
    test::DayDates dates;
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    // This must run before New_Day, which puts the new date in RecordDate; afterwards the date of
    // the day that ended could no longer be read from the ledger.
    dates.newDay(state.ledger.RecordDate);
    New_Day(state.ledger, state.records, dateOf("2024-03-02"));
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    // Two edits of the day before, saved to record.dat while the journal's
    // writes failed: then the next write.
    state.records.Prev = test::dayListOf({{"Ham", 15}, {"Egg", 5}});
    // The list was replaced directly, without an edit function, so its total has to be set to
    // match: 15 + 5 = 20.
    state.ledger.DailyTotals[0] = 20;
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    const std::string held =
        "2024-03-01 700 20: Ham 15, Egg 5\n"
        "2024-03-02 700 0:\n";
    EXPECT_EQ(test::journalText(journal), held);
    // A new connection and a new DayDates carry nothing over from the first run, so the date of
    // the earlier list has to come from the journal file. Levelling again must then leave both
    // days as they are.
    Journal atNextStart = test::openJournal(folder.path());
    test::DayDates nextStartDates;
    ASSERT_TRUE(nextStartDates.level(atNextStart, state.ledger, state.records));
    EXPECT_EQ(test::journalText(atNextStart), held);
}

// A day of use, and the next, as the program leaves record.dat after each.
struct Days {
    RecordState state;
    // The days that the record's earlier lists belong to, the day before at index 0. The record
    // file has a date only for today, so these have to be carried beside it.
    RecordDates dates;

    void newDay(const std::string& date)
    {
        // The ending day's date is moved into the dates first, while RecordDate still holds it.
        // Going from 2025-05-04 to 2025-05-05 puts 2025-05-04 at earlier[0].
        dates = datesAfterNewDay(dates, state.ledger.RecordDate);
        New_Day(state.ledger, state.records, dateOf(date));
    }
    // Brings the journal level with the state and takes over the dates it reports. On a fault the
    // old dates stay, so a later sync starts from the last known ones; the caller has to check the
    // result.
    Expected<Reconciled> sync(Journal& journal, const RecordDetails& details = {})
    {
        auto done = journal.reconcileDated(state.ledger, state.records, details, dates);
        if (done) dates = done->dates;
        return done;
    }
};

TEST(JournalTest, DayTheJournalMissedIsFiledWithItsTimesAndSaidRestored)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    Days days;
    resetToNewFile(days.state.ledger, days.state.records, dateOf("2025-05-04"));
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Oats", 10});
    ASSERT_TRUE(days.sync(journal));
    // 2025-05-05 used while the journal could not be written.
    days.newDay("2025-05-05");
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Oats", 10});
    RecordDetails details;
    details[0] = {{"07:30:00", "Cereals"}};
    // The next start: record.dat as read, then the new day.
    Journal atNextStart = test::openJournal(folder.path());
    // The journal last saw 2025-05-04 as today, while the record now says 2025-05-05. From that
    // difference it can date the list of the day before, as the next check shows.
    days.dates = *atNextStart.recordDates(days.state.ledger);
    EXPECT_EQ(days.dates.earlier[0], dateOf("2025-05-04"));
    // The record is synced as read, before the day rolls over. While 2025-05-05 is still today,
    // its budget is in the ledger and can be filed with it; after the rollover only its list and
    // total would be left.
    const auto asRead = days.sync(atNextStart, details);
    ASSERT_TRUE(asRead) << asRead.error().text;
    EXPECT_EQ(asRead->restored, std::vector<Date>{dateOf("2025-05-05")});
    EXPECT_EQ(asRead->details[0], details[0]);
    days.newDay("2025-05-06");
    // Details do not move with New_Day, so they are shifted by hand: copied to the day before
    // first, then cleared for the new today. Clearing first would lose the time of the missed day.
    details[1] = details[0];
    details[0].clear();
    const auto rolled = days.sync(atNextStart, details);
    ASSERT_TRUE(rolled);
    // The new day counts as restored too, because the journal had no day for it before this sync.
    // 2025-05-05 is not named again, since the sync before filed it.
    EXPECT_EQ(rolled->restored, std::vector<Date>{dateOf("2025-05-06")});
    EXPECT_EQ(test::journalText(atNextStart),
              "2025-05-04 700 10: Oats 10\n"
              "2025-05-05 700 10: Oats 10 (07:30:00 Cereals)\n"
              "2025-05-06 700 0:\n");
    // Level: the next save writes nothing and restores nothing.
    const auto again = days.sync(atNextStart, details);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->restored, std::vector<Date>{});
}

TEST(JournalTest, SecondConnectionReadsWhileTheFirstWrites)
{
    const test::TempFolder folder;
    Journal writer = test::openJournal(folder.path());
    Days days;
    days.state = test::twoDaysOfUse();
    ASSERT_TRUE(days.sync(writer));
    // The export worker's own connection, opened while the writer holds its.
    Journal reader = test::openJournal(folder.path());
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Milk", 8});
    ASSERT_TRUE(days.sync(writer));
    EXPECT_EQ(test::valueOf(reader.readDay(dateOf("2024-03-02"))),
              (std::vector<JournalEntry>{{"Milk", 8, "", ""}, {"Tea", 5, "", ""}}));
    // The reader has synced nothing itself, so agreeing with the writer's dates shows that the
    // days of the record's lists are kept in the file and not only in the connection that wrote
    // them.
    EXPECT_EQ(test::valueOf(reader.recordDates(days.state.ledger)), days.dates);
}

// Each write folds the log into the journal and cuts it; a reader part way
// through (the export's connection) keeps what it reads, and no committed
// day is lost by the cut it holds off.
TEST(JournalTest, ReaderPartWayThroughKeepsItsDaysWhileTheWriterCommits)
{
    const test::TempFolder folder;
    Journal writer = test::openJournal(folder.path());
    Days days;
    days.state = test::twoDaysOfUse();
    ASSERT_TRUE(days.sync(writer));
    // Kept until the end of the test, so that its view of the journal stays open across both
    // writes and the later connection.
    const test::OtherProgram reader = test::readJournal(folder.path());
    ASSERT_TRUE(reader);
    const std::int64_t entriesRead = test::numberOf(reader, "SELECT count(*) FROM entry");
    // Guards the comparison further down: two failed reads giving the same negative number would
    // otherwise pass as equal.
    ASSERT_GE(entriesRead, 0);
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Milk", 8});
    ASSERT_TRUE(days.sync(writer));
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Egg", 6});
    ASSERT_TRUE(days.sync(writer));
    // The reader still counts the three entries of the first sync, Tea, Ham and Egg, although the
    // writer has committed two more.
    EXPECT_EQ(test::numberOf(reader, "SELECT count(*) FROM entry"), entriesRead);
    // A connection opened after sees both writes, with the reader still there.
    Journal later = test::openJournal(folder.path());
    EXPECT_EQ(test::valueOf(later.readDay(dateOf("2024-03-02"))),
              (std::vector<JournalEntry>{{"Egg", 6, "", ""}, {"Milk", 8, "", ""}, {"Tea", 5, "", ""}}));
}

TEST(JournalTest, NameRecordDatCannotHoldKeepsItsBytesAndTime)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    Days days;
    resetToNewFile(days.state.ledger, days.state.records, dateOf("2026-12-20"));
    // The name has a comma and double quotes. In record.dat names stand between double quotes, so
    // those inside the name cannot be written as they are.
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Ham, \"smoked\"", 20});
    RecordDetails details;
    details[0] = {{"12:30:00", "Meat"}};
    ASSERT_TRUE(days.sync(journal, details));
    days.newDay("2026-12-21");
    // This sync passes no details; the time and group of the entry, now in the earlier list, rest
    // on what the sync before filed.
    ASSERT_TRUE(days.sync(journal));
    // record.dat read back at the next start holds the name as it can.
    ASSERT_TRUE(writeRecordFile(folder.path(), days.state.ledger, days.state.records));
    ASSERT_TRUE(readRecordFile(folder.path(), days.state.ledger, days.state.records));
    // Makes sure the name really was changed on the way through the file. If it came back whole,
    // the rest of the test would prove nothing.
    ASSERT_EQ(days.state.records.Prev.Entries[0].Name, "Ham, 'smoked'");
    Journal atNextStart = test::openJournal(folder.path());
    days.dates = *atNextStart.recordDates(days.state.ledger);
    // The reconcile has to see 'smoked' and "smoked" as the same entry. Taken for an edit, the
    // changed spelling would replace the full name and could drop its time.
    ASSERT_TRUE(days.sync(atNextStart));
    EXPECT_EQ(test::journalText(atNextStart),
              "2026-12-20 700 20: Ham, \"smoked\" 20 (12:30:00 Meat)\n"
              "2026-12-21 700 0:\n");
}

TEST(JournalTest, ClockMovedBackToADateAlreadyUsedGivesNothingBack)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    Days days;
    resetToNewFile(days.state.ledger, days.state.records, dateOf("2024-03-01"));
    insertTodayEntry(days.state.ledger, days.state.records, 0, {"Egg", 10});
    ASSERT_TRUE(days.sync(journal));
    days.newDay("2024-03-02");
    ASSERT_TRUE(days.sync(journal));
    days.newDay("2024-03-01");
    // The dates of the record's lists are passed along with the ledger, because the date alone
    // cannot tell a day begun anew from an old copy of the record put back.
    const auto held = journal.heldToday(days.state.ledger, days.dates);
    ASSERT_TRUE(held);
    // The call succeeds but holds no day. Egg 10 of the first 2024-03-01 must not appear again in
    // the second one.
    EXPECT_FALSE(*held);
}

// One journal history and the record file expected from it. The steps may be empty, which leaves
// the journal without a day.
struct RebuildCase {
    std::string name;
    std::string steps;  // "DATE NAME GRAMS..." for each day of use, separated by commas
    std::string today;
    RebuildCause cause;
    std::string message;
    std::string record;  // the record file made again, as writeRecordFile writes it
};

// The plain TEST further down can share this name: the parameterized tests are registered as
// Causes/RebuildTest, so the two do not clash.
class RebuildTest : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildTest, RecordFileIsMadeAgainFromTheJournal)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    Days days;
    std::istringstream steps(GetParam().steps);
    bool started = false;
    // Steps after the first begin with the space that follows the comma; reading words with >>
    // skips it. An empty text gives no step at all, so nothing is synced.
    for (std::string step; std::getline(steps, step, ',');) {
        std::istringstream words(step);
        std::string date;
        words >> date;
        // The first date makes a new record and later dates roll it over. Only then are the
        // entries added, so they land on the new day.
        if (!started) resetToNewFile(days.state.ledger, days.state.records, dateOf(date));
        if (started) days.newDay(date);
        started = true;
        // Reads pairs until the words run out. Each entry goes in at slot 0, so "Oats 10 Milk 8"
        // ends up as Milk, then Oats, the order seen in the expected files.
        for (DietEntry entry; words >> entry.Name >> entry.Grams;) {
            insertTodayEntry(days.state.ledger, days.state.records, 0, entry);
        }
        ASSERT_TRUE(days.sync(journal));
    }
    const auto rebuilt = journal.rebuildRecord(dateOf(GetParam().today), GetParam().cause);
    ASSERT_TRUE(rebuilt) << rebuilt.error().text;
    EXPECT_EQ(rebuilt->message, GetParam().message);
    ASSERT_TRUE(writeRecordFile(folder.path(), rebuilt->ledger, rebuilt->records));
    // Compared as bytes, so line ends, quotes and the empty lists at the end count as well.
    EXPECT_EQ(test::readBytes(folder.path() / "record.dat"), GetParam().record);
}

// In the first case the head line has the date, the budget 700, today's total 18 + 6 = 24 and one
// earlier day. Then come that day's total 18, today's two entries, the two of the day before, and
// a 0 for each of the two older lists. In the second case 2025-07-03 was not used, so it takes no
// place in the history.
const RebuildCase kRebuildCases[] = {
    {"MissingOnADayTheJournalHolds", "2025-07-01 Oats 10 Milk 8, 2025-07-02 Lentils 18 Egg 6", "2025-07-02",
     RebuildCause::Missing, "record.dat was missing: today and the last day were made again from the journal",
     "#2025-07-02#,700,24,1\r\n18\r\n2\r\n\"Egg\",6\r\n\"Lentils\",18\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n"},
    {"DamagedOnALaterDay", "2025-07-01 Oats 10, 2025-07-02 Egg 6", "2025-07-04", RebuildCause::Damaged,
     "record.dat was damaged: the last 2 days were made again from the journal",
     "#2025-07-04#,700,0,2\r\n6\r\n10\r\n0\r\n1\r\n\"Egg\",6\r\n1\r\n\"Oats\",10\r\n0\r\n"},
    {"NewWithAnEmptyJournal", "", "2025-07-04", RebuildCause::New, "", "#2025-07-04#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Causes, RebuildTest, ::testing::ValuesIn(kRebuildCases), test::CaseName{});

TEST(RebuildTest, HistoryIsTheLatestFortyNineDaysNewestFirst)
{
    const test::TempFolder folder;
    Journal journal = test::openJournal(folder.path());
    Days days;
    // Counting in sys_days carries the dates over the end of January without any month arithmetic
    // here.
    const std::chrono::sys_days first{dateOf("2025-01-01")};
    resetToNewFile(days.state.ledger, days.state.records, dateOf("2025-01-01"));
    // 52 days of use: day n has one entry of n + 1 grams.
    for (int n = 0; n < 52; ++n) {
        // Day 0 was already begun by resetToNewFile; rolling over to the same date would add a day
        // that was not used.
        if (n > 0) days.newDay(isoDateText(Date{first + std::chrono::days{n}}));
        insertTodayEntry(days.state.ledger, days.state.records, 0, {"Oats", static_cast<std::int16_t>(n + 1)});
        ASSERT_TRUE(days.sync(journal));
    }
    // The last day of use is n = 51, 2025-02-21, so today is a date the journal does not hold and
    // all the history comes from earlier days.
    const auto rebuilt = journal.rebuildRecord(dateOf("2025-02-23"), RebuildCause::Missing);
    ASSERT_TRUE(rebuilt) << rebuilt.error().text;
    EXPECT_FALSE(rebuilt->todayHeld);
    EXPECT_EQ(rebuilt->message, "record.dat was missing: the last 49 days were made again from the journal");
    EXPECT_EQ(rebuilt->ledger.DayCount, 49);
    EXPECT_EQ(rebuilt->ledger.DailyTotals[0], 52);
    // Of the 52 days the oldest three are dropped. The 49 kept run from n = 3 to n = 51, which is
    // 4 to 52 grams and 2025-01-04 to 2025-02-21.
    EXPECT_EQ(rebuilt->ledger.DailyTotals[48], 4);
    EXPECT_EQ(rebuilt->dates.earlier[0], dateOf("2025-02-21"));
    EXPECT_EQ(rebuilt->dates.earlier[48], dateOf("2025-01-04"));
    EXPECT_EQ(rebuilt->records.Prev3.Count, 1);
    // The three lists hold the newest days, 52, 51 and 50 grams, so the third one is 50.
    EXPECT_EQ(rebuilt->records.Prev3.Entries[0], (DietEntry{"Oats", 50}));
    // Nothing is eaten today yet, so the balance is the whole budget.
    EXPECT_EQ(rebuilt->ledger.Balance, 700);
    // The week averages follow the history: the latest seven are 46 to 52.
    EXPECT_EQ(rebuilt->ledger.WeekAverages[0], 49.0);
}

// The journal as its first schema made it, written out by hand.
constexpr const char* kFirstSchemaJournal = R"(
CREATE TABLE day (
    id INTEGER PRIMARY KEY,
    use_order INTEGER NOT NULL UNIQUE,
    date TEXT CHECK (date IS NULL OR date GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    budget REAL,
    total REAL NOT NULL
);
CREATE INDEX day_by_date ON day (date, use_order);
CREATE TABLE entry (
    day INTEGER NOT NULL REFERENCES day (id) ON DELETE CASCADE,
    slot INTEGER NOT NULL,
    food BLOB NOT NULL,
    grams INTEGER NOT NULL,
    added TEXT,
    food_group TEXT,
    PRIMARY KEY (day, slot)
) WITHOUT ROWID;
INSERT INTO day VALUES (1, 1, NULL, NULL, 30), (2, 2, '2024-03-02', 650, 5);
INSERT INTO entry VALUES (1, 0, 'Ham', 20, NULL, NULL), (1, 1, 'Egg', 10, '07:05:00', NULL),
                         (2, 0, 'Tea', 5, '08:15:00', 'Beverages');
PRAGMA user_version = 1;
)";

// The number that one-row, one-column `sql` gives on `file`, read by SQLite
// itself; -1 when it gives none.
std::int64_t numberFrom(const fs::path& file, const char* sql)
{
    sqlite3* database = nullptr;
    std::int64_t number = -1;
    // Opened read-only, so that looking at the journal can neither create the file nor change it.
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            number = sqlite3_column_int64(statement, 0);
        }
        // Also reached when the prepare failed, since finalizing a null statement does nothing. It
        // has to come before the close, which SQLite refuses while a statement is still open.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, because SQLite usually gives a handle even then and it has to
    // be released.
    sqlite3_close(database);
    return number;
}

TEST(JournalSchemaTest, JournalOfTheFirstSchemaOpensAndIsKept)
{
    const test::TempFolder folder;
    const fs::path file = folder.path() / kJournalFileName;
    runSql(file, kFirstSchemaJournal);
    Journal journal = test::openJournal(folder.path());
    // Brought to the second schema, which keeps the day of each list.
    EXPECT_EQ(numberFrom(file, "PRAGMA user_version"), 2);
    // The older file does not say which days are the record's lists, so the new table starts empty
    // and is filled by the first sync.
    EXPECT_EQ(numberFrom(file, "SELECT count(*) FROM record_list"), 0);
    const std::string held =
        "? - 30: Ham 20, Egg 10 (07:05:00 )\n"
        "2024-03-02 650 5: Tea 5 (08:15:00 Beverages)\n";
    EXPECT_EQ(test::journalText(journal), held);
    // The record file that wrote it agrees with it: nothing changes.
    RecordState state = test::twoDaysOfUse();
    // The stored day has budget 650. With another budget the sync would rightly change that day,
    // and the check that nothing changes would fail.
    state.ledger.Budget = 650;
    test::DayDates dates;
    ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    EXPECT_EQ(test::journalText(journal), held);
    // Today and the day before are now known as record.dat's lists.
    EXPECT_EQ(numberFrom(file, "SELECT count(*) FROM record_list WHERE (slot, day) IN (VALUES (0, 2), (1, 1))"), 2);
}

TEST(JournalSchemaTest, JournalOfANewerVersionIsLeftAsItIs)
{
    const test::TempFolder folder;
    const fs::path file = folder.path() / kJournalFileName;
    runSql(file, std::string(kFirstSchemaJournal) + "PRAGMA user_version = 3;");
    const std::string bytes = test::readBytes(file);
    // A newer journal gives a fault, unlike a damaged one, which is moved aside and replaced. Its
    // bytes must be the same after the attempt.
    EXPECT_EQ(test::faultText(Journal::open(folder.path(), "20240305-120000")),
              "the journal was made by a newer version of Veltrano; it is left as it is, and this version will not "
              "write it");
    EXPECT_EQ(test::readBytes(file), bytes);
}

struct DamagedCase {
    std::string name;
    // Makes the damaged journal in `folder`.
    void (*damage)(const fs::path& folder);
    // The words expected between the brackets of the message, telling which check turned the file
    // down.
    std::string reason;
};

void notADatabase(const fs::path& folder) { test::writeBytes(folder / kJournalFileName, "Egg,10\r\nHam,20\r\n"); }

void otherProgramsDatabase(const fs::path& folder)
{
    // A sound SQLite database, turned down only for the tables in it.
    runSql(folder / kJournalFileName, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
}

// A journal whose table pages were overwritten: it opens, but fails its check.
void brokenPages(const fs::path& folder)
{
    const fs::path file = folder / kJournalFileName;
    // Leaving the write-ahead log mode puts all content in the main file, so the bytes read next
    // are the whole journal.
    runSql(file, std::string(kFirstSchemaJournal) + "PRAGMA journal_mode = DELETE;");
    std::string bytes = test::readBytes(file);
    // The overwriting below needs a full second page of 4096 bytes.
    ASSERT_GT(bytes.size(), 4096u * 2);
    // The first page, with the file header and the schema, is left alone so that the file still
    // opens. On the second page the first 8 bytes, its page header, are kept as well, and the rest
    // is overwritten.
    for (std::size_t at = 4096 + 8; at < 4096 * 2; ++at) bytes[at] = '\x7f';
    test::writeBytes(file, bytes);
}

class DamagedJournalTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedJournalTest, IsMovedAsideOnceAndANewOneMade)
{
    const test::TempFolder folder;
    GetParam().damage(folder.path());
    const fs::path file = folder.path() / kJournalFileName;
    // Read before the open, which moves the file to another name.
    const std::string bytes = test::readBytes(file);
    auto opened = Journal::open(folder.path(), "20240305-120000");
    ASSERT_TRUE(opened) << opened.error().text;
    ASSERT_TRUE(opened->movedAside);
    EXPECT_EQ(opened->movedAside->text, "the journal was damaged (" + GetParam().reason +
                                            "); it was kept as journal.sqlite.damaged-20240305-120000 and a new "
                                            "one is made from record.dat");
    EXPECT_EQ(test::readBytes(folder.path() / "journal.sqlite.damaged-20240305-120000"), bytes);
    const RecordState state = test::twoDaysOfUse();
    test::DayDates dates;
    // The new journal starts without days and is filled from the record. The expected text has no
    // times, since neither the record nor this call supplies them.
    ASSERT_TRUE(dates.level(opened->journal, state.ledger, state.records));
    EXPECT_EQ(test::journalText(opened->journal),
              "? - 30: Ham 20, Egg 10\n"
              "2024-03-02 700 5: Tea 5\n");
    // The new journal is whole: the next start reports nothing and finds it.
    Journal reopened = test::openJournal(folder.path());
    EXPECT_EQ(test::journalText(reopened),
              "? - 30: Ham 20, Egg 10\n"
              "2024-03-02 700 5: Tea 5\n");
}

// The cases fail at different depths: a text file, a readable database with foreign tables, and
// the right tables with a broken page.
const DamagedCase kDamagedCases[] = {
    {"NotADatabase", notADatabase, "it is not a database"},
    {"DatabaseOfAnotherProgram", otherProgramsDatabase, "it holds the tables of another program"},
    {"PagesOverwritten", brokenPages, "it fails its integrity check"},
};

INSTANTIATE_TEST_SUITE_P(Damage, DamagedJournalTest, ::testing::ValuesIn(kDamagedCases), test::CaseName{});

TEST(DamagedJournalTest, SecondDamageOnTheSameStampTakesTheNextName)
{
    const test::TempFolder folder;
    notADatabase(folder.path());
    // The result is not kept, so the new journal object is gone before the next line writes over
    // its file.
    ASSERT_TRUE(Journal::open(folder.path(), "20240305-120000"));
    test::writeBytes(folder.path() / kJournalFileName, "again");
    const auto opened = Journal::open(folder.path(), "20240305-120000");
    ASSERT_TRUE(opened && opened->movedAside);
    // The name with the plain stamp is taken by the first damaged file, so the second gets "-2"
    // and the first copy is not overwritten.
    EXPECT_EQ(test::readBytes(folder.path() / "journal.sqlite.damaged-20240305-120000-2"), "again");
}

}  // namespace
}  // namespace veltrano
