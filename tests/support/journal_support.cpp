/*
 * Builds record states and journals for tests, renders a whole journal as text to compare, and
 * reaches the same database through SQLite directly. DayDates sits between a record and its
 * journal: each successful reconcile leaves the dates that the next one starts from. The locking
 * and reading helpers return an open connection whose transaction lasts as long as the caller
 * keeps it.
 */
#include "journal_support.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ledger/numbers.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"

namespace veltrano::test {

Date dateOf(const std::string& text)
{
    const auto date = isoDate(text);
    EXPECT_TRUE(date) << text;
    // A bad text fails the test without stopping it; the caller goes on with a default Date.
    return date.value_or(Date{});
}

DayList dayListOf(const std::vector<DietEntry>& entries)
{
    DayList list;
    list.Count = static_cast<std::int16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), list.Entries.begin());
    return list;
}

std::string journalText(Journal& journal)
{
    auto dated = journal.readSpan(dateOf("0001-01-01"), dateOf("9999-12-31"));
    if (!dated) return "fault: " + dated.error().text;
    auto undated = journal.readUndated();
    if (!undated) return "fault: " + undated.error().text;
    std::vector<JournalDay> days = *dated;
    days.insert(days.end(), undated->begin(), undated->end());
    // Undated days were appended after the dated ones; sorting by order puts each back in its
    // place among them.
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    std::string text;
    for (const JournalDay& day : days) {
        text += day.date ? isoDateText(*day.date) : "?";
        text += ' ' + (day.budget ? NumberText(*day.budget) : "-") + ' ' + NumberText(day.total) + ':';
        const auto entries = journal.readDayOfUse(day.order);
        if (!entries) return "fault: " + entries.error().text;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const JournalEntry& entry = (*entries)[i];
            text += (i == 0 ? " " : ", ") + entry.name + ' ' + std::to_string(entry.grams);
            // The space stays when one part is empty: added "x" with no group gives "Tea 5 (x )".
            if (!entry.added.empty() || !entry.group.empty()) text += " (" + entry.added + ' ' + entry.group + ')';
        }
        text += '\n';
    }
    return text;
}

Expected<void> DayDates::level(Journal& journal, const DayLedger& ledger, const DietRecords& records,
                               const RecordDetails& details)
{
    // A failed query leaves m_dates empty, so the next call asks the journal again.
    if (!m_dates) {
        Expected<RecordDates> known = journal.recordDates(ledger);
        if (!known) return known.error();
        m_dates = *known;
    }
    Expected<Reconciled> placed = journal.reconcileDated(ledger, records, details, *m_dates);
    if (!placed) return placed.error();
    // Reached only on success: a failed reconcile keeps the earlier dates for another try.
    m_dates = placed->dates;
    return {};
}

void DayDates::newDay(Date wasToday)
{
    if (m_dates) m_dates = datesAfterNewDay(*m_dates, wasToday);
}

RecordState twoDaysOfUse()
{
    RecordState state;
    resetToNewFile(state.ledger, state.records, dateOf("2024-03-01"));
    // Each entry goes in at 0, ahead of the last, so Egg then Ham reads "Ham 20, Egg 10", total
    // 30.
    insertTodayEntry(state.ledger, state.records, 0, {"Egg", 10});
    insertTodayEntry(state.ledger, state.records, 0, {"Ham", 20});
    New_Day(state.ledger, state.records, dateOf("2024-03-02"));
    insertTodayEntry(state.ledger, state.records, 0, {"Tea", 5});
    return state;
}

void runSql(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    // SQLite allocates the message, so its own free must release it; on success it is null and
    // this does nothing.
    sqlite3_free(message);
    sqlite3_close(database);
}

Journal openJournal(const std::filesystem::path& folder)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) {
        ADD_FAILURE() << opened.error().text;
        // There is no Journal to return here, so the whole test program ends.
        std::abort();
    }
    EXPECT_FALSE(opened->movedAside);
    return std::move(opened->journal);
}

void CloseDatabase::operator()(sqlite3* database) const { sqlite3_close(database); }

OtherProgram lockJournal(const std::filesystem::path& folder)
{
    sqlite3* database = nullptr;
    const int opened = sqlite3_open((folder / kJournalFileName).c_str(), &database);
    // Owned before the check, because a failed open can still leave a handle that needs closing.
    OtherProgram program(database);
    if (opened != SQLITE_OK) return {};
    // EXCLUSIVE takes the lock now, not at a first write; closing the connection rolls back and
    // releases it.
    if (sqlite3_exec(database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return {};
    return program;
}

OtherProgram readJournal(const std::filesystem::path& folder)
{
    sqlite3* database = nullptr;
    const int opened = sqlite3_open((folder / kJournalFileName).c_str(), &database);
    OtherProgram program(database);
    if (opened != SQLITE_OK) return {};
    if (sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return {};
    // A plain BEGIN locks nothing until the first read, so this count is what starts the read
    // transaction.
    if (numberOf(program, "SELECT count(*) FROM day") < 0) return {};
    return program;
}

std::int64_t numberOf(const OtherProgram& program, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(program.get(), sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
    const std::int64_t number = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    // Finalized after the column is read; a statement left open would make sqlite3_close refuse to
    // close the connection.
    sqlite3_finalize(statement);
    return number;
}

}  // namespace veltrano::test
