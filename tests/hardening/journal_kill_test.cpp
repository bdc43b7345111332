// Journal writes that a kill interrupts at any moment must leave a journal
// that opens whole, holding the last finished write or the one under way.
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal_support.h"
#include "killed_writer.h"
#include "ledger/record_file.h"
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
    for (std::uint32_t seq = first;; ++seq) {
        const test::RecordState state = writeState(seq);
        if (!opened->journal.reconcile(state.ledger, state.records)) ::_exit(1);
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
        ASSERT_TRUE(opened->journal.reconcile(state.ledger, state.records));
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

}  // namespace
}  // namespace veltrano
