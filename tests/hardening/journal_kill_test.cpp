// Journal writes that a kill interrupts at any moment must leave a journal
// that opens whole, holding the last finished write or the one under way.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal_support.h"
#include "killed_writer.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr std::uint32_t kSeed = 20261225;
constexpr int kLongestDelayMicroseconds = 20000;

// Write number `seq`: today, 2024-03-05, with a budget of `seq` and from 1 to
// 60 entries named after the write.
test::RecordState writeState(std::uint32_t seq)
{
    test::RecordState state;
    resetToNewFile(state.ledger, state.records, test::dateOf("2024-03-05"));
    state.ledger.Budget = seq;
    std::vector<DietEntry> entries;
    for (std::uint32_t i = 0; i <= seq % 60; ++i) {
        entries.push_back({"Food " + std::to_string(seq) + '-' + std::to_string(i), static_cast<std::int16_t>(i)});
        state.ledger.TodayTotal += i;
    }
    state.records.Today = test::dayListOf(entries);
    return state;
}

// Runs in a child: writes from `first` on without end, and reports each
// finished write's number over `report`.
[[noreturn]] void writeWithoutEnd(const fs::path& folder, std::uint32_t first, int report)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) ::_exit(1);
    test::DayDates dates;
    for (std::uint32_t seq = first;; ++seq) {
        const test::RecordState state = writeState(seq);
        if (!dates.level(opened->journal, state.ledger, state.records)) ::_exit(1);
        if (::write(report, &seq, sizeof seq) != sizeof seq) ::_exit(1);
    }
}

// Whether the journal in `folder` opens whole and holds write `seq`.
::testing::AssertionResult holdsWrite(const fs::path& folder, std::uint32_t seq)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) return ::testing::AssertionFailure() << "the journal does not open: " << opened.error().text;
    if (opened->movedAside) return ::testing::AssertionFailure() << opened->movedAside->text;
    const test::RecordState state = writeState(seq);
    std::string expected =
        "2024-03-05 " + std::to_string(seq) + ' ' + std::to_string(static_cast<int>(state.ledger.TodayTotal)) + ':';
    for (int slot = 0; slot < state.records.Today.Count; ++slot) {
        const DietEntry& entry = state.records.Today.Entries[static_cast<std::size_t>(slot)];
        expected += (slot == 0 ? " " : ", ") + entry.Name + ' ' + std::to_string(entry.Grams);
    }
    expected += '\n';
    const std::string held = test::journalText(opened->journal);
    if (held != expected) return ::testing::AssertionFailure() << "it holds " << held;
    return ::testing::AssertionSuccess();
}

TEST(KillDuringJournalWriteTest, JournalHoldsTheLastFinishedWriteOrTheNext)
{
    const test::TempFolder folder;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);

    std::uint32_t held = 0;
    {
        auto opened = Journal::open(folder.path(), "20240305-120000");
        ASSERT_TRUE(opened) << opened.error().text;
        const test::RecordState state = writeState(held);
        test::DayDates dates;
        ASSERT_TRUE(dates.level(opened->journal, state.ledger, state.records));
    }
    int killedAfterAWrite = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(kill));
        const auto killed = test::killWhileWriting(
            [&](int report) { writeWithoutEnd(folder.path(), held + 1, report); }, delay(random), held);
        ASSERT_TRUE(killed) << killed.error().text;
        const std::uint32_t reported = killed->reported;
        if (reported != held) ++killedAfterAWrite;

        const bool last = holdsWrite(folder.path(), reported);
        ASSERT_TRUE(last || holdsWrite(folder.path(), reported + 1))
            << "after write " << reported << " was reported: " << holdsWrite(folder.path(), reported).message();
        held = last ? reported : reported + 1;
    }
    // Kills that never let a write finish would prove little.
    EXPECT_GT(killedAfterAWrite, 0);
    std::cout << "[          ] " << kKills << " kills survived, " << killedAfterAWrite
              << " of them after a finished write; the journal holds write " << held << '\n';
}

// The dated path: write number `seq` is the day 2024-03-05 + `seq` days, with
// one to eight entries, reached by a new day from write seq - 1.
Date dayOf(std::uint32_t seq)
{
    return Date{std::chrono::sys_days{test::dateOf("2024-03-05")} + std::chrono::days{seq}};
}

test::RecordState dayState(std::uint32_t seq)
{
    test::RecordState state;
    resetToNewFile(state.ledger, state.records, dayOf(0));
    for (std::uint32_t day = 0; day <= seq; ++day) {
        if (day > 0) New_Day(state.ledger, state.records, dayOf(day));
        for (std::uint32_t i = 0; i <= day % 8; ++i) {
            insertTodayEntry(state.ledger, state.records, 0,
                             {"Oats " + std::to_string(day), static_cast<std::int16_t>(i + 1)});
        }
    }
    return state;
}

// Runs in a child: as a start, reconciles record.dat as read, then each new
// day and its save, without end.
[[noreturn]] void writeDaysWithoutEnd(const fs::path& folder, std::uint32_t first, int report)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) ::_exit(1);
    Journal& journal = opened->journal;
    test::RecordState state = dayState(first - 1);
    auto dates = journal.recordDates(state.ledger);
    if (!dates) ::_exit(1);
    auto asRead = journal.reconcileDated(state.ledger, state.records, {}, *dates);
    if (!asRead) ::_exit(1);
    RecordDates known = asRead->dates;
    for (std::uint32_t seq = first;; ++seq) {
        known = datesAfterNewDay(known, state.ledger.RecordDate);
        state = dayState(seq);
        const auto done = journal.reconcileDated(state.ledger, state.records, {}, known);
        if (!done) ::_exit(1);
        known = done->dates;
        if (::write(report, &seq, sizeof seq) != sizeof seq) ::_exit(1);
    }
}

// Whether the journal in `folder` opens whole, holds the days of writes 0 to
// `seq`, each under its date, and knows the date of record.dat's day before.
::testing::AssertionResult holdsDays(const fs::path& folder, std::uint32_t seq)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) return ::testing::AssertionFailure() << "the journal does not open: " << opened.error().text;
    const std::string held = test::journalText(opened->journal);
    const test::RecordState state = dayState(seq);
    std::string expected;
    for (std::uint32_t day = 0; day <= seq; ++day) {
        std::string line = isoDateText(dayOf(day)) + " 700 ";
        int total = 0;
        std::string entries;
        for (std::uint32_t i = day % 8 + 1; i-- > 0;) {
            total += static_cast<int>(i + 1);
            entries += (entries.empty() ? " " : ", ") + ("Oats " + std::to_string(day)) + ' ' + std::to_string(i + 1);
        }
        expected += line + std::to_string(total) + ':' + entries + '\n';
    }
    if (held != expected) return ::testing::AssertionFailure() << "it holds " << held;
    const auto dates = opened->journal.recordDates(state.ledger);
    if (!dates) return ::testing::AssertionFailure() << dates.error().text;
    if (seq > 0 && dates->earlier[0] != dayOf(seq - 1)) {
        return ::testing::AssertionFailure() << "the day before is not dated " << isoDateText(dayOf(seq - 1));
    }
    return ::testing::AssertionSuccess();
}

TEST(KillDuringJournalWriteTest, DatedDaysHoldTheLastFinishedNewDayOrTheNext)
{
    const test::TempFolder folder;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);

    std::uint32_t held = 0;
    {
        Journal journal = test::openJournal(folder.path());
        const test::RecordState state = dayState(0);
        ASSERT_TRUE(journal.reconcileDated(state.ledger, state.records, {}, {}));
    }
    int killedAfterAWrite = 0;
    for (int kill = 1; kill <= kKills / 4; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(kill));
        const auto killed = test::killWhileWriting(
            [&](int report) { writeDaysWithoutEnd(folder.path(), held + 1, report); }, delay(random), held);
        ASSERT_TRUE(killed) << killed.error().text;
        const std::uint32_t reported = killed->reported;
        if (reported != held) ++killedAfterAWrite;
        const bool last = holdsDays(folder.path(), reported);
        ASSERT_TRUE(last || holdsDays(folder.path(), reported + 1))
            << "after write " << reported << " was reported: " << holdsDays(folder.path(), reported).message();
        held = last ? reported : reported + 1;
    }
    EXPECT_GT(killedAfterAWrite, 0);
}

// Three alike days, 2024-03-05 to today, 2024-03-07: Oats 10 and Milk 8
// each, journalled as the day does; no record.dat.
void journalThreeAlikeDays(const fs::path& folder)
{
    Journal journal = test::openJournal(folder);
    test::RecordState state;
    resetToNewFile(state.ledger, state.records, test::dateOf("2024-03-05"));
    test::DayDates dates;
    for (const char* date : {"2024-03-05", "2024-03-06", "2024-03-07"}) {
        if (state.ledger.RecordDate != test::dateOf(date)) {
            dates.newDay(state.ledger.RecordDate);
            New_Day(state.ledger, state.records, test::dateOf(date));
        }
        insertTodayEntry(state.ledger, state.records, 0, {"Oats", 10});
        insertTodayEntry(state.ledger, state.records, 0, {"Milk", 8});
        ASSERT_TRUE(dates.level(journal, state.ledger, state.records));
    }
}

const std::string kThreeAlikeDays =
    "2024-03-05 700 18: Milk 8, Oats 10\n2024-03-06 700 18: Milk 8, Oats 10\n2024-03-07 700 18: Milk 8, Oats 10\n";
const std::string kRebuiltRecord =
    "#2024-03-07#,700,18,2\r\n18\r\n18\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
    "\"Milk\",8\r\n\"Oats\",10\r\n0\r\n";

// Runs in a child: record.dat lost and made again from the journal as the day
// does it (the rebuild, record.dat's durable save, then the reconcile), without end.
[[noreturn]] void rebuildWithoutEnd(const fs::path& folder, std::uint32_t first, int report)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) ::_exit(1);
    Journal& journal = opened->journal;
    for (std::uint32_t seq = first;; ++seq) {
        std::error_code ignored;
        fs::remove(folder / kRecordFileName, ignored);
        const auto rebuilt = journal.rebuildRecord(test::dateOf("2024-03-07"), RebuildCause::Missing);
        if (!rebuilt || rebuilt->message.empty()) ::_exit(1);
        if (!writeRecordFile(folder, rebuilt->ledger, rebuilt->records)) ::_exit(1);
        if (!journal.reconcileDated(rebuilt->ledger, rebuilt->records, rebuilt->details, rebuilt->dates)) ::_exit(1);
        if (::write(report, &seq, sizeof seq) != sizeof seq) ::_exit(1);
    }
}

TEST(KillDuringJournalWriteTest, RecordMadeAgainIsWholeOrNotYetMadeAndTheJournalKept)
{
    const test::TempFolder folder;
    journalThreeAlikeDays(folder.path());
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);
    std::uint32_t held = 0;
    int killedAfterAWrite = 0;
    for (int kill = 1; kill <= kKills / 4; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(kill));
        const auto killed = test::killWhileWriting(
            [&](int report) { rebuildWithoutEnd(folder.path(), held + 1, report); }, delay(random), held);
        ASSERT_TRUE(killed) << killed.error().text;
        if (killed->reported != held) ++killedAfterAWrite;
        held = killed->reported;
        // record.dat is the one made again, whole, or not there yet, and the
        // journal holds the three days as they were.
        if (fs::exists(folder.path() / kRecordFileName)) {
            ASSERT_EQ(test::readBytes(folder.path() / kRecordFileName), kRebuiltRecord);
        }
        Journal journal = test::openJournal(folder.path());
        ASSERT_EQ(test::journalText(journal), kThreeAlikeDays);
    }
    EXPECT_GT(killedAfterAWrite, 0);
}

// The day before today's, 2024-03-06, as a copy of record.dat put back holds it.
test::RecordState copyOfTheDayBefore()
{
    test::RecordState state;
    resetToNewFile(state.ledger, state.records, test::dateOf("2024-03-05"));
    for (const char* date : {"2024-03-05", "2024-03-06"}) {
        if (state.ledger.RecordDate != test::dateOf(date)) New_Day(state.ledger, state.records, test::dateOf(date));
        insertTodayEntry(state.ledger, state.records, 0, {"Oats", 10});
        insertTodayEntry(state.ledger, state.records, 0, {"Milk", 8});
    }
    return state;
}

const std::string kCopyOfTheDayBefore =
    "#2024-03-06#,700,18,1\r\n18\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n";

// Runs in a child: the day before's copy, put back before the kills, met on
// today as the day does it (the copy levelled as read, the new day, today's list given
// back by the journal, record.dat's durable save, then the reconcile), without end.
[[noreturn]] void giveBackWithoutEnd(const fs::path& folder, std::uint32_t first, int report)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) ::_exit(1);
    Journal& journal = opened->journal;
    for (std::uint32_t seq = first;; ++seq) {
        test::RecordState state = copyOfTheDayBefore();
        const auto dates = journal.recordDates(state.ledger);
        if (!dates) ::_exit(1);
        const auto asRead = journal.reconcileDated(state.ledger, state.records, {}, *dates);
        if (!asRead) ::_exit(1);
        const RecordDates known = datesAfterNewDay(asRead->dates, state.ledger.RecordDate);
        New_Day(state.ledger, state.records, test::dateOf("2024-03-07"));
        const auto held = journal.heldToday(state.ledger, known);
        if (!held || !*held) ::_exit(1);
        state.records.Today = (*held)->list;
        state.ledger.TodayTotal = (*held)->total;
        if (!writeRecordFile(folder, state.ledger, state.records)) ::_exit(1);
        if (!journal.reconcileDated(state.ledger, state.records, {}, known)) ::_exit(1);
        if (::write(report, &seq, sizeof seq) != sizeof seq) ::_exit(1);
    }
}

TEST(KillDuringJournalWriteTest, DayGivenBackAtANewDayIsWholeOrTheCopyStillAndTheJournalKept)
{
    const test::TempFolder folder;
    journalThreeAlikeDays(folder.path());
    {
        const test::RecordState copy = copyOfTheDayBefore();
        ASSERT_TRUE(writeRecordFile(folder.path(), copy.ledger, copy.records));
        ASSERT_EQ(test::readBytes(folder.path() / kRecordFileName), kCopyOfTheDayBefore);
    }
    std::mt19937 random(kSeed);
    // One step here is two reconciles and a durable save: kills reach past it.
    std::uniform_int_distribution<int> delay(0, 5 * kLongestDelayMicroseconds);
    std::uint32_t held = 0;
    int killedAfterAWrite = 0;
    for (int kill = 1; kill <= kKills / 4; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(kill));
        const auto killed = test::killWhileWriting(
            [&](int report) { giveBackWithoutEnd(folder.path(), held + 1, report); }, delay(random), held);
        ASSERT_TRUE(killed) << killed.error().text;
        if (killed->reported != held) ++killedAfterAWrite;
        held = killed->reported;
        // record.dat is the copy as put back or today given back whole, and
        // the journal holds the three days as they were: the copy never
        // empties today, nor rewrites a day it does not hold.
        if (fs::exists(folder.path() / kRecordFileName)) {
            const std::string record = test::readBytes(folder.path() / kRecordFileName);
            ASSERT_TRUE(record == kCopyOfTheDayBefore || record == kRebuiltRecord) << record;
        }
        Journal journal = test::openJournal(folder.path());
        ASSERT_EQ(test::journalText(journal), kThreeAlikeDays);
    }
    EXPECT_GT(killedAfterAWrite, 0);
}

}  // namespace
}  // namespace veltrano
