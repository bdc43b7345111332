/*
 * Gives a connection and its prepared statements owners that release them through SQLite, and
 * turns failed calls into Faults worded for the user. A connection is opened first and prepares
 * the statements; each is then bound, stepped, read by column while on a row, and reset before it
 * is bound again. Failures pass through one function, which weighs the system's errno before
 * SQLite's own code.
 */
#include "journal/sqlite_handle.h"

#include <sqlite3.h>

#include <cerrno>

namespace veltrano {

Fault sqliteFault(int code, int systemError)
{
    // The system's reason is the surer one where SQLite names only the call.
    if (systemError == ENOSPC || systemError == EDQUOT) return faultOf("the disk is full");
    if (systemError == EROFS || systemError == EACCES) return faultOf("the journal is read-only");
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return faultOf("the journal is locked by another program");
        case SQLITE_FULL:
            return faultOf("the disk is full");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return faultOf("the journal is read-only");
        case SQLITE_CANTOPEN:
            // In write-ahead mode also when its index file cannot be made beside it.
            return faultOf("the journal or its folder cannot be written");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return faultOf("the journal is damaged");
        case SQLITE_IOERR:
            return faultOf("the journal could not be read or written on the disk");
        default:
            return faultOf(std::string("the journal cannot be used: ") + sqlite3_errstr(code));
    }
}

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStatement::SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}

void SqliteStatement::bind(int index, std::int64_t value) { sqlite3_bind_int64(m_statement.get(), index, value); }

void SqliteStatement::bind(int index, double value) { sqlite3_bind_double(m_statement.get(), index, value); }

void SqliteStatement::bind(int index, std::optional<double> value)
{
    if (value) {
        bind(index, *value);
    } else {
        sqlite3_bind_null(m_statement.get(), index);
    }
}

void SqliteStatement::bindText(int index, std::string_view text)
{
    // SQLITE_TRANSIENT has SQLite copy the text at once, so the caller's view may end before the
    // statement is stepped.
    sqlite3_bind_text(m_statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindOptionalText(int index, std::string_view text)
{
    if (text.empty()) {
        sqlite3_bind_null(m_statement.get(), index);
    } else {
        bindText(index, text);
    }
}

void SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    // A zero-length blob, not NULL, for an empty name.
    sqlite3_bind_blob(m_statement.get(), index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

Expected<bool> SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    return sqliteFault(result, sqlite3_system_errno(sqlite3_db_handle(m_statement.get())));
}

Expected<void> SqliteStatement::run()
{
    reset();
    for (;;) {
        const auto row = step();
        if (!row) {
            // The fault was already made in step(), so resetting here loses nothing and leaves the
            // statement ready for another try.
            reset();
            return row.error();
        }
        if (!*row) break;
    }
    // SQLite refuses new bindings on a statement still under way, so it is rewound before the
    // caller binds again.
    reset();
    return {};
}

// Bound values outlive a reset: a parameter that is not bound again keeps its last value.
void SqliteStatement::reset() { sqlite3_reset(m_statement.get()); }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL; }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(m_statement.get(), column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(m_statement.get(), column); }

std::optional<double> SqliteStatement::optionalReal(int column) const
{
    // SQLite reads NULL as 0.0, so the test is needed to tell a missing number from a real zero.
    if (isNull(column)) return std::nullopt;
    return real(column);
}

std::string SqliteStatement::text(int column) const
{
    // The bytes as stored, text or blob alike.
    const void* bytes = sqlite3_column_blob(m_statement.get(), column);
    // Asked after the blob call, so that the size belongs to the form of the value just fetched.
    const int size = sqlite3_column_bytes(m_statement.get(), column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, and both come back
    // as empty text.
    if (bytes == nullptr) return {};
    // Copied because SQLite's pointer holds only until the statement is stepped, reset or
    // finalized.
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// The v2 close waits for the last statement to be finalized, so a connection may be let go before
// its statements, as when a Journal is move-assigned and its database member is replaced first.
void SqliteDatabase::Close::operator()(sqlite3* database) const { sqlite3_close_v2(database); }

SqliteDatabase::SqliteDatabase(sqlite3* database) : m_database(database) {}

Expected<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file)
{
    sqlite3* handle = nullptr;
    // With SQLITE_OPEN_NOMUTEX SQLite does not lock the connection itself, so two threads must not
    // use it at once.
    const int result = sqlite3_open_v2(file.c_str(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is checked, because a failed open usually still gives a handle that
    // must be closed. It is null only when SQLite had no memory for it.
    SqliteDatabase database(handle);
    if (result != SQLITE_OK) return sqliteFault(result, handle ? sqlite3_system_errno(handle) : 0);
    sqlite3_extended_result_codes(handle, 1);
    return database;
}

Expected<SqliteStatement> SqliteDatabase::prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the text needs no closing zero. The persistent flag tells SQLite
    // that the statement will be kept and used many times.
    const int result = sqlite3_prepare_v3(m_database.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    SqliteStatement prepared(statement);
    if (result != SQLITE_OK) return sqliteFault(result, sqlite3_system_errno(m_database.get()));
    return prepared;
}

Expected<void> SqliteDatabase::execute(const std::string& sql)
{
    // Stops at the first statement that fails; those before it stay in effect unless a transaction
    // around them is rolled back.
    const int result = sqlite3_exec(m_database.get(), sql.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) return sqliteFault(result, sqlite3_system_errno(m_database.get()));
    return {};
}

Expected<void> SqliteDatabase::cutLog(int busyMilliseconds)
{
    // A truncating checkpoint calls the busy handler while others hold the log; with no timeout it
    // returns SQLITE_BUSY at once.
    sqlite3_busy_timeout(m_database.get(), 0);
    const int result =
        sqlite3_wal_checkpoint_v2(m_database.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Put back before the result is looked at, so that a failed checkpoint also leaves the usual
    // timeout.
    sqlite3_busy_timeout(m_database.get(), busyMilliseconds);
    if (result != SQLITE_OK) return sqliteFault(result, sqlite3_system_errno(m_database.get()));
    return {};
}

// SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, hence the
// comparison with 1.
bool SqliteDatabase::readOnly() const { return sqlite3_db_readonly(m_database.get(), "main") == 1; }

// Masked because open() turns extended codes on, while callers compare with primary ones.
int SqliteDatabase::lastCode() const { return sqlite3_errcode(m_database.get()) & 0xff; }

}  // namespace veltrano
