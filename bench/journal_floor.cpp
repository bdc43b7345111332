/*
 * Times a journal save with the SQLite C API alone. Construction does the costly work once: it
 * finds the row id of the day to write and compiles three statements. Each write then only binds
 * new values to those statements and runs them inside one transaction, so the connection, the
 * statements and the day id are shared by all writes.
 */
#include "bench/journal_floor.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "journal/journal.h"

namespace veltrano::bench {

namespace {

sqlite3_stmt* prepared(sqlite3* database, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(database));
    }
    return statement;
}

// Runs a statement that returns no rows. The reset makes it ready to be bound and run again; bound
// values survive a reset, so callers bind every parameter anew.
void step(sqlite3* database, sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(database));
    sqlite3_reset(statement);
}

}  // namespace

BareJournalSave::BareJournalSave(const std::filesystem::path& folder, const DayLedger& ledger,
                                 const DietRecords& records)
{
    {
        // The inner scope destroys the journal object before the bare connection to its file is
        // opened.
        auto opened = Journal::open(folder, "bench");
        if (!opened) throw std::runtime_error(opened.error().text);
        const Expected<RecordDates> dates = opened->journal.recordDates(ledger);
        if (!dates) throw std::runtime_error(dates.error().text);
        if (const auto levelled = opened->journal.reconcileDated(ledger, records, {}, *dates); !levelled) {
            throw std::runtime_error(levelled.error().text);
        }
    }
    const std::filesystem::path file = folder / kJournalFileName;
    if (sqlite3_open(file.c_str(), &m_database) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    sqlite3_exec(m_database, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* latest = prepared(m_database, "SELECT id FROM day ORDER BY use_order DESC LIMIT 1");
    if (sqlite3_step(latest) != SQLITE_ROW) {
        sqlite3_finalize(latest);
        throw std::runtime_error("the journal holds no day");
    }
    // The column must be read before the finalize, which discards the row.
    m_today = sqlite3_column_int64(latest, 0);
    sqlite3_finalize(latest);
    // Parameters are numbered so that ?1 is the day's id in all three statements.
    m_update = prepared(m_database, "UPDATE day SET budget = ?2, total = ?3 WHERE id = ?1");
    m_remove = prepared(m_database, "DELETE FROM entry WHERE day = ?1");
    m_insert = prepared(
        m_database, "INSERT INTO entry (day, slot, food, grams, added, food_group) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
}

BareJournalSave::~BareJournalSave()
{
    // Statements go first, since sqlite3_close refuses a connection that still has any; finalizing
    // null does nothing.
    for (sqlite3_stmt* statement : {m_update, m_remove, m_insert}) sqlite3_finalize(statement);
    sqlite3_close(m_database);
}

void BareJournalSave::write(const DayLedger& ledger, const DayList& today)
{
    // Without an open transaction each statement would commit by itself: 22 commits for a list of
    // 20 foods.
    sqlite3_exec(m_database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_int64(m_update, 1, m_today);
    sqlite3_bind_double(m_update, 2, ledger.Budget);
    sqlite3_bind_double(m_update, 3, ledger.TodayTotal);
    step(m_database, m_update);
    // Old entries go before the inserts, or a list shrinking from 20 foods to none would leave 20
    // rows behind.
    sqlite3_bind_int64(m_remove, 1, m_today);
    step(m_database, m_remove);
    for (int slot = 0; slot < today.Count; ++slot) {
        const DietEntry& entry = today.Entries[static_cast<std::size_t>(slot)];
        sqlite3_bind_int64(m_insert, 1, m_today);
        sqlite3_bind_int(m_insert, 2, slot);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the name must stay alive
        // until the step below has run.
        sqlite3_bind_blob(m_insert, 3, entry.Name.data(), static_cast<int>(entry.Name.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_insert, 4, entry.Grams);
        sqlite3_bind_text(m_insert, 5, "12:30:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 6, "Meats", -1, SQLITE_STATIC);
        step(m_database, m_insert);
    }
    if (sqlite3_exec(m_database, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(m_database));
    }
}

}  // namespace veltrano::bench
