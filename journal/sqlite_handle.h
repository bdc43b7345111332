#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/expected.h"

struct sqlite3;
struct sqlite3_stmt;

namespace veltrano {

// The few calls of SQLite's C interface that the journal makes, each owning
// what it opens and turning SQLite's result codes into Faults in words for the
// user. A thin layer of our own: see docs/decisions.md, "A journal keeps
// every day beside the record file".

// One prepared statement, reset before each use.
class SqliteStatement final {
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    // Binds parameter `index` (from 1); an empty optional binds NULL.
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::optional<double> value);
    void bindText(int index, std::string_view text);
    void bindOptionalText(int index, std::string_view text);  // empty text binds NULL
    void bindBlob(int index, std::string_view bytes);

    // Steps once: true with a row to read, false when done.
    Expected<bool> step();
    // Steps to the end, for a statement that gives no rows.
    Expected<void> run();
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::string text(int column) const;  // NULL gives empty text

private:
    friend class SqliteDatabase;
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit SqliteStatement(sqlite3_stmt* statement);

    std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
};

// An open database connection.
class SqliteDatabase final {
public:
    // Opens or makes `file` for reading and writing.
    static Expected<SqliteDatabase> open(const std::filesystem::path& file);

    SqliteDatabase(SqliteDatabase&&) noexcept = default;
    SqliteDatabase& operator=(SqliteDatabase&&) noexcept = default;

    Expected<SqliteStatement> prepare(std::string_view sql);
    // Runs one or more statements that give no rows.
    Expected<void> execute(const std::string& sql);

    // SQLite's own checkpoint that folds the committed frames of the
    // write-ahead log into the database and then cuts the log to nothing,
    // without waiting on a reader: while another connection reads a frame
    // of the log, it folds in what it can and leaves the log whole. The busy
    // timeout is `busyMilliseconds` again after it.
    Expected<void> cutLog(int busyMilliseconds);

    // Whether the file was opened for reading only (a read-only file).
    bool readOnly() const;

    // SQLite's primary result code of the last call that failed.
    int lastCode() const;

private:
    struct Close {
        void operator()(sqlite3* database) const;
    };
    explicit SqliteDatabase(sqlite3* database);

    std::unique_ptr<sqlite3, Close> m_database;
};

// A sentence for the user on SQLite's result `code` (a primary or extended
// code) and the system's errno behind it, 0 for none: "the journal is locked
// by another program".
Fault sqliteFault(int code, int systemError);

}  // namespace veltrano
