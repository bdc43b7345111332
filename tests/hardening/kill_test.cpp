// Saves that a kill interrupts at any moment must leave a record file that
// loads, holding the last finished save or the one under way, never a mix.
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "changing_state.h"
#include "killed_writer.h"
#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "ledger_state.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::makeChangingState;
using test::temporariesIn;

constexpr int kKills = 500;
constexpr std::uint32_t kSeed = 20261222;
constexpr int kLongestDelayMicroseconds = 6000;

// Runs in a child: saves changing states from `first` on without end, and
// reports each finished save's number over `report`.
[[noreturn]] void saveWithoutEnd(const fs::path& folder, std::uint32_t first, int report)
{
    DayLedger ledger;
    DietRecords records;
    for (std::uint32_t seq = first;; ++seq) {
        makeChangingState(seq, ledger, records);
        if (!writeRecordFile(folder, ledger, records)) {
            ::_exit(1);
        }
        if (::write(report, &seq, sizeof seq) != sizeof seq) {
            ::_exit(1);
        }
    }
}

// Whether the record file in `folder` holds changing state `seq`.
::testing::AssertionResult holdsState(const fs::path& folder, std::uint32_t seq)
{
    DayLedger loaded;
    DietRecords loadedRecords;
    if (const auto read = readRecordFile(folder, loaded, loadedRecords); !read) {
        return ::testing::AssertionFailure()
               << "record.dat does not load: line " << read.error().line << ": " << read.error().text;
    }
    DayLedger expected;
    DietRecords expectedRecords;
    makeChangingState(seq, expected, expectedRecords);
    return test::sameState(loaded, loadedRecords, expected, expectedRecords);
}

TEST(KillDuringSaveTest, RecordFileHoldsTheLastFinishedSaveOrTheNext)
{
    const test::TempFolder folder;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);

    // `held` is the save that the record file holds before each kill.
    std::uint32_t held = 0;
    {
        DayLedger ledger;
        DietRecords records;
        makeChangingState(held, ledger, records);
        const auto written = writeRecordFile(folder.path(), ledger, records);
        ASSERT_TRUE(written) << written.error().text;
    }
    int killedWhileWriting = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(kill));
        const auto killed = test::killWhileWriting([&](int report) { saveWithoutEnd(folder.path(), held + 1, report); },
                                                   delay(random), held);
        ASSERT_TRUE(killed) << killed.error().text;
        const auto [child, reported] = *killed;

        const bool last = holdsState(folder.path(), reported);
        ASSERT_TRUE(last || holdsState(folder.path(), reported + 1))
            << "after save " << reported << " was reported: " << holdsState(folder.path(), reported).message();
        held = last ? reported : reported + 1;

        // At most the one temporary of the save under way is left, and it is
        // the killed child's; clearing stale temporaries removes it.
        const std::vector<std::string> temporaries = temporariesIn(folder.path());
        ASSERT_LE(temporaries.size(), 1u);
        if (!temporaries.empty()) {
            ++killedWhileWriting;
            EXPECT_TRUE(temporaries[0].starts_with(".record.dat." + std::to_string(child) + '-')) << temporaries[0];
            removeStaleTemporaries(folder.path() / kRecordFileName);
            EXPECT_TRUE(temporariesIn(folder.path()).empty());
        }
    }
    // Kills that never caught a save in the middle would prove nothing.
    EXPECT_GT(killedWhileWriting, 0);
    std::cout << "[          ] " << kKills << " kills survived, " << killedWhileWriting
              << " of them while a temporary file was open; the last record file holds save " << held << '\n';
}

}  // namespace
}  // namespace veltrano
