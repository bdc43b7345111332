// The export of a span of days to CSV, byte for byte.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "journal/journal_export.h"
#include "journal_support.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::dateOf;

// 2024-03-01 with an 8-bit name, then 2024-03-02 with a comma, quotes and a
// UTF-8 name that has no time.
class ExportTest : public ::testing::Test {
protected:
    // The ledger and records are local, so the tests see these days only through the journal. Each
    // day is therefore passed to `level` before the state moves on.
    void SetUp() override
    {
        test::RecordState state;
        resetToNewFile(state.ledger, state.records, dateOf("2024-03-01"));
        // The name holds the single byte E9, which the export must turn into the UTF-8 pair C3 A9.
        insertTodayEntry(state.ledger, state.records, 0, {"Caf\xe9", 7});
        RecordDetails details;
        details[0] = {{"12:00:00", ""}};
        test::DayDates dates;
        ASSERT_TRUE(dates.level(m_journal, state.ledger, state.records, details));
        // This has to come before New_Day, while `RecordDate` is still 2024-03-01.
        dates.newDay(state.ledger.RecordDate);
        New_Day(state.ledger, state.records, dateOf("2024-03-02"));
        // Each insert goes in at index 0, so the list ends up in reverse: the UTF-8 name first,
        // then the quoted one, then the cheddar. The details below follow that list order, which
        // gives the cheddar 08:00:00.
        insertTodayEntry(state.ledger, state.records, 0, {"Cheese, cheddar", 12});
        insertTodayEntry(state.ledger, state.records, 0, {"Say \"cheese\"", 3});
        // The literal is split before the last letter because a hex escape takes in every hex
        // digit that follows, and "e" is one.
        insertTodayEntry(state.ledger, state.records, 0,
                         {"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                          "e",
                          4});
        details = {};
        // The second string, "Dairy", has no column in the CSV, so the expected bytes below do not
        // contain it.
        details[0] = {{"", ""}, {"09:30:00", ""}, {"08:00:00", "Dairy"}};
        ASSERT_TRUE(dates.level(m_journal, state.ledger, state.records, details));
    }

    // The folder is declared first because the two members after it are initialised from its path;
    // it is also destroyed last, after the journal.
    test::TempFolder m_folder;
    Journal m_journal = test::openJournal(m_folder.path());
    ExportFiles m_files{m_folder.path() / "entries.csv", m_folder.path() / "totals.csv"};
};

TEST_F(ExportTest, WritesTheSpanAsCsv)
{
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // The span starts a month before the first entry, yet days without entries give no rows.
    const auto exported = exportCsv(m_journal, dateOf("2024-02-01"), dateOf("2024-03-02"), m_files,
                                    [&](std::size_t done, std::size_t days) {
                                        told.emplace_back(done, days);
                                        return true;
                                    });
    ASSERT_TRUE(exported) << exported.error().text;
    EXPECT_EQ(*exported, ExportOutcome::Written);
    // The byte order mark stands in a literal of its own, since the "d" of "date" would otherwise
    // be read as part of the last escape.
    EXPECT_EQ(test::readBytes(m_files.entries),
              "\xef\xbb\xbf"
              "date,time,food,grams\r\n"
              "2024-03-01,12:00:00,Caf\xc3\xa9,7\r\n"
              "2024-03-02,08:00:00,\"Cheese, cheddar\",12\r\n"
              "2024-03-02,09:30:00,\"Say \"\"cheese\"\"\",3\r\n"
              "2024-03-02,,Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
              "e,4\r\n");
    // The second day adds up to 12 + 3 + 4 = 19, which leaves 700 - 19 = 681.
    EXPECT_EQ(test::readBytes(m_files.totals),
              "\xef\xbb\xbf"
              "date,total,budget,balance\r\n"
              "2024-03-01,7,700,693\r\n"
              "2024-03-02,19,700,681\r\n");
    // Progress counts the days found in the journal, not the days of the span: one call, with 2 of
    // 2.
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 2}}));
}

TEST_F(ExportTest, KeepsToTheSpan)
{
    // An empty callback is allowed: the export then runs without reporting progress.
    ASSERT_TRUE(exportCsv(m_journal, dateOf("2024-03-02"), dateOf("2024-03-31"), m_files, {}));
    EXPECT_EQ(test::readBytes(m_files.totals),
              "\xef\xbb\xbf"
              "date,total,budget,balance\r\n"
              "2024-03-02,19,700,681\r\n");
}

TEST_F(ExportTest, CancelledExportWritesNothing)
{
    const auto exported = exportCsv(m_journal, dateOf("2024-03-01"), dateOf("2024-03-02"), m_files,
                                    [](std::size_t, std::size_t) { return false; });
    // Cancelling is an outcome and not a fault, so the result still holds a value.
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, ExportOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(m_files.entries));
    EXPECT_FALSE(fs::exists(m_files.totals));
}

TEST_F(ExportTest, FolderThatIsMissingGivesTheReason)
{
    const ExportFiles nowhere{m_folder.path() / "gone" / "entries.csv", m_folder.path() / "gone" / "totals.csv"};
    const auto exported = exportCsv(m_journal, dateOf("2024-03-01"), dateOf("2024-03-02"), nowhere, {});
    ASSERT_FALSE(exported);
    EXPECT_NE(exported.error().text.find("No such file or directory"), std::string::npos) << exported.error().text;
}

TEST_F(ExportTest, TwoNamesOfOneFileAreRefused)
{
    test::writeBytes(m_files.entries, "old");
    // The link's target is relative and is resolved from the link's own folder, so both names lead
    // to one file although the paths differ.
    fs::create_symlink("entries.csv", m_folder.path() / "link.csv");
    for (const fs::path& totals : {m_files.entries, m_folder.path() / "link.csv"}) {
        const auto exported =
            exportCsv(m_journal, dateOf("2024-03-01"), dateOf("2024-03-02"), ExportFiles{m_files.entries, totals}, {});
        ASSERT_FALSE(exported);
        EXPECT_EQ(exported.error().text,
                  "the entries and the daily totals cannot both go to " + m_files.entries.string());
        EXPECT_EQ(test::readBytes(m_files.entries), "old");
    }
}

TEST_F(ExportTest, SpanWithoutADayOfUseWritesNothing)
{
    // Only the totals file exists beforehand, so one run checks both that a missing file is not
    // created and that an old one keeps its bytes.
    test::writeBytes(m_files.totals, "old");
    const auto exported = exportCsv(m_journal, dateOf("2024-02-01"), dateOf("2024-02-29"), m_files, {});
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, ExportOutcome::NoDayOfUse);
    EXPECT_FALSE(fs::exists(m_files.entries));
    EXPECT_EQ(test::readBytes(m_files.totals), "old");
}

// The totals cannot be put in place: the entries written before them are taken back.
TEST_F(ExportTest, SecondFileFailingLeavesBothAsTheyWere)
{
    test::writeBytes(m_files.entries, "old entries");
    // A folder under the totals name makes that write fail even when the tests run as root, which
    // a permission bit would not.
    fs::create_directory(m_files.totals);
    const auto exported = exportCsv(m_journal, dateOf("2024-03-01"), dateOf("2024-03-02"), m_files, {});
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().text,
              "cannot write " + m_files.totals.string() + ": Is a directory; the files were left as they were");
    EXPECT_EQ(test::readBytes(m_files.entries), "old entries");
    // No temporary stays beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.path())) {
        // The journal keeps its own files in this folder, so they are left out of the comparison.
        if (!entry.path().filename().string().starts_with("journal")) names.push_back(entry.path().filename());
    }
    // A directory iterator gives names in no set order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"entries.csv", "totals.csv"}));
}

}  // namespace
}  // namespace veltrano
