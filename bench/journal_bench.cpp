// The journal with ten years of daily use (3,650 days of 20 entries): the
// chart's span read, the reconcile at start, the export of all of it and the
// journal's part of a save, each beside the least SQLite itself does for it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "journal/journal.h"
#include "journal/journal_export.h"
#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"

namespace veltrano::bench {

namespace {

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::sys_days;

// The count the whole set-up hangs on: one reconcile a day while the journal is built, the number
// of days spanRead demands back, and the end of the range that is read and exported. Days are
// numbered from 0, so the last one is kDays - 1.
constexpr int kDays = 3650;
constexpr int kEntriesADay = 20;
// With 3,650 days from here the last day is 2024-12-28, three days short of ten calendar years
// because of the leap days of 2016, 2020 and 2024.
constexpr Date kFirstDay{std::chrono::year{2015}, std::chrono::month{1}, std::chrono::day{1}};

// Counts through sys_days, so that month ends and leap days come out right: 0 gives kFirstDay
// itself, 31 gives 2015-02-01.
Date dayAfterFirst(int n) { return Date{sys_days{kFirstDay} + days{n}}; }

// Closes the database on each way out, a throw or an early return included. sqlite3_close refuses
// while statements are unfinalized, so a Database is declared before the Statements made on it and
// is destroyed after them.
struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct CloseStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, CloseStatement>;

// Opens the file for a floor and throws when it cannot. The caller owns the connection and must
// keep it alive longer than its statements.
Database openBare(const fs::path& file)
{
    sqlite3* database = nullptr;
    if (sqlite3_open(file.c_str(), &database) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    // WAL mode is kept in the file, but synchronous belongs to the connection and has to be set at
    // every open. With FULL each commit syncs the log, so the floor of a save pays for durability
    // too.
    sqlite3_exec(database, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    return Database(database);
}

// Compiles one statement; SQLite reads the text up to its NUL and compiles just the first
// statement in it. The error text belongs to the connection, so it is copied into the exception at
// once.
Statement prepared(sqlite3* database, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(database));
    }
    return Statement(statement);
}

// Ten years of use, written by the journal itself day by day, as the
// program would, in a folder whose fsyncs cost nothing (/dev/shm where there
// is one), then copied under TMPDIR where the figures are measured.
struct TenYears {
    // Declared before `file`, whose initializer uses its path: members are made in the order they
    // are declared.
    TemporaryFolder folder;
    // Ends as the ledger and lists of the last day, in agreement with the journal written from
    // them. Benchmarks that change it work on a copy.
    RecordState state;
    fs::path file = folder.path() / kJournalFileName;
    // A copy for the bare SQLite floors.
    TemporaryFolder bareFolder;
    fs::path bareFile = bareFolder.path() / kJournalFileName;
    // A copy for the export's floor, which no benchmark writes, so that its
    // CSV stays the one exported here.
    fs::path exportFile = bareFolder.path() / "export.sqlite";
    // The CSV that the journal's own export gives, kept in memory: exportAllFloor checks its
    // output against it, and exportWriteOnly writes it without reading or formatting anything.
    std::string entriesBytes;
    std::string totalsBytes;

    // Builds the journal one reconcile a day, closes it, copies the finished file three times, and
    // then exports once from the copy in `folder` for the reference bytes. Any failure throws, so
    // no benchmark runs on a half-made journal.
    TenYears()
    {
        const char* shm = "/dev/shm";
        // The process number keeps two runs at once out of each other's folder. Without /dev/shm
        // the building is done under `folder`, on the file system of the measurements.
        const fs::path buildIn = fs::is_directory(shm)
                                     ? fs::path(shm) / ("veltrano-bench-" + std::to_string(::getpid()))
                                     : folder.path() / "building";
        fs::create_directories(buildIn);
        {
            // Lives in a block of its own so that the journal is closed before the copies are
            // made. A SQLite database in use can have commits in a log beside it, and only the one
            // file is copied.
            auto opened = Journal::open(buildIn, "bench");
            if (!opened) throw std::runtime_error(opened.error().text);
            resetToNewFile(state.ledger, state.records, kFirstDay);
            RecordDates dates;
            for (int n = 0; n < kDays; ++n) {
                if (n > 0) {
                    // Uses the RecordDate of the day that is ending, so it must come before
                    // New_Day is given the next date.
                    dates = datesAfterNewDay(dates, state.ledger.RecordDate);
                    New_Day(state.ledger, state.records, dayAfterFirst(n));
                }
                RecordDetails details;
                for (int i = 0; i < kEntriesADay; ++i) {
                    // Every fifth name has a comma and letters beyond ASCII, so the export has to
                    // quote fields and carry UTF-8: day 1 gives "Food 9" for i = 2, and for i = 5
                    // the accented name with 12. The literal is split before "e " because a hex
                    // escape would take the e as one more digit.
                    const std::string name = (i % 5 == 0 ? "Cr\xc3\xa8me, br\xc3\xbbl\xc3\xa9"
                                                           "e "
                                                         : "Food ") +
                                             std::to_string((n * 7 + i) % 300);
                    // The entry goes in at index 0, so the day's last food, i = 19, ends at the
                    // front of the list. Grams stay within 1 to 40.
                    insertTodayEntry(state.ledger, state.records, 0,
                                     {name, static_cast<std::int16_t>(1 + (n + i * 3) % 40)});
                }
                // Counts down so that details[0] runs in the order of the list, newest first:
                // "19:30:00" goes with the entry at index 0 and "00:30:00" with the one at index
                // 19.
                for (int i = kEntriesADay - 1; i >= 0; --i) {
                    std::string added = std::to_string(i) + ":30:00";
                    if (i < 10) added.insert(added.begin(), '0');
                    details[0].push_back({added, "Meats"});
                }
                const auto written = opened->journal.reconcileDated(state.ledger, state.records, details, dates);
                if (!written) throw std::runtime_error(written.error().text);
                // The dates the journal answers with are carried into the next day's roll-over and
                // reconcile.
                dates = written->dates;
            }
        }
        fs::copy_file(buildIn / kJournalFileName, file);
        fs::copy_file(buildIn / kJournalFileName, bareFile);
        fs::copy_file(buildIn / kJournalFileName, exportFile);
        fs::remove_all(buildIn);

        auto opened = Journal::open(folder.path(), "bench");
        const ExportFiles files{folder.path() / "entries.csv", folder.path() / "totals.csv"};
        if (!opened || !exportCsv(opened->journal, kFirstDay, dayAfterFirst(kDays - 1), files, {})) {
            throw std::runtime_error("cannot export");
        }
        entriesBytes = *readWholeFile(files.entries);
        totalsBytes = *readWholeFile(files.totals);
    }
};

// Built on the first call and shared by all benchmarks of the process; the folders go when the
// static is destroyed at exit. What one benchmark writes there, the later ones find.
TenYears& tenYears()
{
    static TenYears years;
    return years;
}

// Opens the measured copy and moves the journal out of the result, so the caller owns it and
// closes it by letting it go.
Journal openedJournal()
{
    auto opened = Journal::open(tenYears().folder.path(), "bench");
    if (!opened) throw std::runtime_error(opened.error().text);
    return std::move(opened->journal);
}

// Opening at start, with the journal's integrity check.
void openAtStart(benchmark::State& state)
{
    // Builds the ten years before the timed loop, so that the first pass does not count them.
    tenYears();
    for (auto _ : state) benchmark::DoNotOptimize(openedJournal());
}

// The floor: bare SQLite opens the file and reads its schema.
void openAtStartFloor(benchmark::State& state)
{
    for (auto _ : state) {
        // Opening and closing both fall inside the pass, as they do for openAtStart, whose journal
        // is a temporary.
        const Database database = openBare(tenYears().bareFile);
        const Statement version = prepared(database.get(), "PRAGMA user_version");
        benchmark::DoNotOptimize(sqlite3_step(version.get()));
    }
}

void spanRead(benchmark::State& state)
{
    Journal journal = openedJournal();
    for (auto _ : state) {
        auto span = journal.readSpan(kFirstDay, dayAfterFirst(kDays - 1));
        // Both ends of the span are included, so first day to day 3,649 must give 3,650 days. A
        // short answer would be quick and would pass for a good figure.
        if (!span || span->size() != kDays) {
            state.SkipWithError("the span is not all there");
            break;
        }
        benchmark::DoNotOptimize(span->data());
    }
}

void spanReadFloor(benchmark::State& state)
{
    const Database database = openBare(tenYears().bareFile);
    const Statement query =
        prepared(database.get(), "SELECT use_order, date, budget, total FROM day WHERE date BETWEEN ?1 AND ?2");
    // Bound as SQLITE_STATIC, which makes no copy, so both strings must outlive the stepping. ISO
    // dates sort as text in date order, which is what lets BETWEEN select the days.
    const std::string from = isoDateText(kFirstDay);
    const std::string to = isoDateText(dayAfterFirst(kDays - 1));
    for (auto _ : state) {
        sqlite3_bind_text(query.get(), 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(query.get(), 2, to.c_str(), -1, SQLITE_STATIC);
        double sum = 0;
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
            // The columns are fetched and summed so that the floor includes getting the values
            // out, not just walking the rows. A NULL budget reads as 0 here.
            sum += sqlite3_column_double(query.get(), 2) + sqlite3_column_double(query.get(), 3);
            benchmark::DoNotOptimize(sqlite3_column_text(query.get(), 1));
        }
        // A statement that has been stepped must be reset before it can take new bindings on the
        // next pass.
        sqlite3_reset(query.get());
        benchmark::DoNotOptimize(sum);
    }
}

// The reconcile at start: record.dat and the journal agree, as after a
// clean exit; the dates of record.dat's lists are asked of the journal first.
void reconcileAtStart(benchmark::State& state)
{
    Journal journal = openedJournal();
    const RecordState& record = tenYears().state;
    for (auto _ : state) {
        // Asked inside the loop, since the start pays for this lookup as well as for the
        // reconcile.
        const auto dates = journal.recordDates(record.ledger);
        if (!dates) {
            state.SkipWithError(dates.error().text.c_str());
            break;
        }
        if (const auto done = journal.reconcileDated(record.ledger, record.records, {}, *dates); !done) {
            state.SkipWithError(done.error().text.c_str());
            break;
        }
    }
}

// The floor: the four latest days and their entries read by bare SQLite.
void reconcileAtStartFloor(benchmark::State& state)
{
    const Database database = openBare(tenYears().bareFile);
    const Statement daysQuery = prepared(database.get(), "SELECT id, total FROM day ORDER BY use_order DESC LIMIT 4");
    const Statement entriesQuery =
        prepared(database.get(), "SELECT food, grams, added, food_group FROM entry WHERE day = ?1 ORDER BY slot");
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Steps the latest days, and for each one runs the entries query with that day's id. The
        // inner statement is reset after each day so that the next id can be bound.
        while (sqlite3_step(daysQuery.get()) == SQLITE_ROW) {
            sqlite3_bind_int64(entriesQuery.get(), 1, sqlite3_column_int64(daysQuery.get(), 0));
            while (sqlite3_step(entriesQuery.get()) == SQLITE_ROW) {
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(entriesQuery.get(), 0));
            }
            sqlite3_reset(entriesQuery.get());
        }
        sqlite3_reset(daysQuery.get());
        benchmark::DoNotOptimize(bytes);
    }
}

void exportAll(benchmark::State& state)
{
    Journal journal = openedJournal();
    const ExportFiles files{tenYears().folder.path() / "entries.csv", tenYears().folder.path() / "totals.csv"};
    for (auto _ : state) {
        const auto exported = exportCsv(journal, kFirstDay, dayAfterFirst(kDays - 1), files,
                                        [](std::size_t, std::size_t) { return true; });
        if (!exported) {
            state.SkipWithError(exported.error().text.c_str());
            break;
        }
    }
}

// A CSV field: quoted, its quotes doubled, where it holds a comma, a quote
// or a line end.
void appendField(std::string& line, const char* text, int size)
{
    // The length comes from the caller because a blob has no NUL at its end. A field such as a"b
    // becomes "a""b", while a plain one is appended as it stands.
    const std::string_view field(text, static_cast<std::size_t>(size));
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        line += c;
        if (c == '"') line += '"';
    }
    line += '"';
}

// Whole values are written as integers, 700 and not 700.0, and must fit a long long. Others get 15
// significant digits, which hides binary rounding: 0.1 + 0.2 gives 0.3. Either form fits the 32
// characters.
void appendNumber(std::string& line, double value)
{
    char buffer[32];
    const auto result = std::trunc(value) == value
                            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value))
                            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    line.append(buffer, result.ptr);
}

// The floor: the same rows read by bare SQLite, formatted into the same CSV
// bytes as they come, and the two files written durably by hand.
void exportAllFloor(benchmark::State& state)
{
    const TenYears& years = tenYears();
    const Database database = openBare(years.exportFile);
    const Statement dayRows = prepared(
        database.get(), "SELECT date, budget, total FROM day WHERE date BETWEEN ?1 AND ?2 ORDER BY date, use_order");
    // Slot 0 is the front of the list, the newest entry, so `slot DESC` writes each day from its
    // first food to its last.
    const Statement entries = prepared(database.get(),
                                       "SELECT date, added, food, grams FROM day JOIN entry ON entry.day = day.id "
                                       "WHERE date BETWEEN ?1 AND ?2 ORDER BY date, use_order, slot DESC");
    const std::string from = isoDateText(kFirstDay);
    const std::string to = isoDateText(dayAfterFirst(kDays - 1));
    const auto text = [](sqlite3_stmt* statement, int column) {
        return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    };
    for (auto _ : state) {
        // The byte order mark stands in a literal of its own, since the d of "date" would
        // otherwise be read as part of the hex escape.
        std::string entryText =
            "\xef\xbb\xbf"
            "date,time,food,grams\r\n";
        std::string totalText =
            "\xef\xbb\xbf"
            "date,total,budget,balance\r\n";
        for (sqlite3_stmt* query : {dayRows.get(), entries.get()}) {
            sqlite3_bind_text(query, 1, from.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(query, 2, to.c_str(), -1, SQLITE_STATIC);
        }
        while (sqlite3_step(entries.get()) == SQLITE_ROW) {
            entryText += text(entries.get(), 0);
            entryText += ',';
            appendField(entryText, text(entries.get(), 1), sqlite3_column_bytes(entries.get(), 1));
            entryText += ',';
            // Taken as a blob, so the name's bytes come through without conversion.
            const auto* food = static_cast<const char*>(sqlite3_column_blob(entries.get(), 2));
            appendField(entryText, food, sqlite3_column_bytes(entries.get(), 2));
            entryText += ',';
            entryText += std::to_string(sqlite3_column_int(entries.get(), 3));
            entryText += "\r\n";
        }
        while (sqlite3_step(dayRows.get()) == SQLITE_ROW) {
            const double total = sqlite3_column_double(dayRows.get(), 2);
            totalText += text(dayRows.get(), 0);
            totalText += ',';
            appendNumber(totalText, total);
            totalText += ',';
            // The type is asked before the value is fetched, because a NULL would read as 0 and
            // look like a budget. With budget 700 and total 410 the row ends "410,700,290";
            // without a budget it ends "410,,".
            if (sqlite3_column_type(dayRows.get(), 1) != SQLITE_NULL) {
                const double budget = sqlite3_column_double(dayRows.get(), 1);
                appendNumber(totalText, budget);
                totalText += ',';
                appendNumber(totalText, budget - total);
            } else {
                totalText += ',';
            }
            totalText += "\r\n";
        }
        sqlite3_reset(dayRows.get());
        sqlite3_reset(entries.get());
        // Holds the floor to the same work as the export: any difference in order, quoting or
        // number format stops the benchmark instead of giving a false ratio.
        if (entryText != years.entriesBytes || totalText != years.totalsBytes) {
            state.SkipWithError("the floor's CSV is not the export's");
            break;
        }
        replaceFileByHand(years.folder.path() / "entries.csv", entryText, true);
        replaceFileByHand(years.folder.path() / "totals.csv", totalText, true);
    }
}

// The finished bytes alone written durably by hand: what the export costs
// beyond reading and formatting.
void exportWriteOnly(benchmark::State& state)
{
    const TenYears& years = tenYears();
    for (auto _ : state) {
        replaceFileByHand(years.folder.path() / "entries.csv", years.entriesBytes, true);
        replaceFileByHand(years.folder.path() / "totals.csv", years.totalsBytes, true);
    }
}

// The journal's part of a save: today's first entry given other grams, and
// back, as the program's save after a change of grams.
void journalSave(benchmark::State& state)
{
    Journal journal = openedJournal();
    // A copy, so that the changed grams stay out of the shared state that recordSave and the floor
    // read.
    RecordState record = tenYears().state;
    std::int16_t grams = record.records.Today.Entries[0].Grams;
    // The dates the day carries between saves.
    const auto known = journal.recordDates(record.ledger);
    if (!known) {
        state.SkipWithError(known.error().text.c_str());
        return;
    }
    const RecordDates dates = *known;
    for (auto _ : state) {
        // Turns between 1 and 2, so each pass has a real change to write: the last day's first
        // entry starts at 27 grams, then becomes 1, 2, 1 and so on. An unchanged list would time a
        // comparison, not a save.
        grams = static_cast<std::int16_t>(grams == 1 ? 2 : 1);
        setTodayGrams(record.ledger, record.records, 0, grams);
        if (const auto done = journal.reconcileDated(record.ledger, record.records, {}, dates); !done) {
            state.SkipWithError(done.error().text.c_str());
            break;
        }
    }
}

// The floor: the same rows (today's day and its 20 entries) written by one
// bare SQLite transaction.
void journalSaveFloor(benchmark::State& state)
{
    const Database database = openBare(tenYears().bareFile);
    const Statement day = prepared(database.get(), "SELECT id FROM day ORDER BY use_order DESC LIMIT 1");
    sqlite3_step(day.get());
    const sqlite3_int64 today = sqlite3_column_int64(day.get(), 0);
    // Ends the read that the step began; left open, it would hold a read transaction through the
    // timed loop.
    sqlite3_reset(day.get());
    // The three statements are compiled once, outside the loop, so the floor is their running
    // alone.
    const Statement update = prepared(database.get(), "UPDATE day SET budget = ?2, total = ?3 WHERE id = ?1");
    const Statement remove = prepared(database.get(), "DELETE FROM entry WHERE day = ?1");
    const Statement insert =
        prepared(database.get(),
                 "INSERT INTO entry (day, slot, food, grams, added, food_group) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const DayList& list = tenYears().state.records.Today;
    int grams = 1;
    for (auto _ : state) {
        grams = grams == 1 ? 2 : 1;
        // One transaction around the update, the delete and the 20 inserts, so that they share a
        // single commit and its sync. IMMEDIATE takes the write lock at the start.
        sqlite3_exec(database.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(update.get(), 1, today);
        sqlite3_bind_double(update.get(), 2, 700);
        sqlite3_bind_double(update.get(), 3, 400 + grams);
        sqlite3_step(update.get());
        sqlite3_reset(update.get());
        sqlite3_bind_int64(remove.get(), 1, today);
        sqlite3_step(remove.get());
        sqlite3_reset(remove.get());
        for (int slot = 0; slot < list.Count; ++slot) {
            const DietEntry& entry = list.Entries[static_cast<std::size_t>(slot)];
            sqlite3_bind_int64(insert.get(), 1, today);
            sqlite3_bind_int(insert.get(), 2, slot);
            // Bound without a copy: the names belong to the static ten years, which outlive the
            // statement.
            sqlite3_bind_blob(insert.get(), 3, entry.Name.data(), static_cast<int>(entry.Name.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert.get(), 4, slot == 0 ? grams : entry.Grams);
            sqlite3_bind_text(insert.get(), 5, "12:30:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.get(), 6, "Meats", -1, SQLITE_STATIC);
            sqlite3_step(insert.get());
            sqlite3_reset(insert.get());
        }
        // The commit is where the log is written and synced, so its result decides whether the
        // pass counts as a save.
        if (sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(database.get()));
            break;
        }
    }
}

// The durable save of the record file of the same day, which comes before
// the journal's part.
void recordSave(benchmark::State& state)
{
    const TenYears& years = tenYears();
    for (auto _ : state) {
        // The whole file is written on every pass though nothing in the record has changed.
        if (const auto written = writeRecordFile(years.folder.path(), years.state.ledger, years.state.records);
            !written) {
            state.SkipWithError(written.error().text.c_str());
            break;
        }
    }
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

// Real time, here and below, because waiting for a disk sync uses hardly any processor time and
// would otherwise go uncounted. Benchmarks run in the order registered, so the reading ones come
// before journalSave changes the shared journal.
BENCHMARK(openAtStart)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openAtStartFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(spanRead)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(spanReadFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(reconcileAtStart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(reconcileAtStartFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(exportAll)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exportAllFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exportWriteOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(journalSave)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(journalSaveFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(recordSave)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Each row finds its benchmarks by these texts, so a renamed function must be renamed here
    // too. exportAll and journalSave appear twice, each time against another floor. The last row's
    // target of 1 asks that the journal's part take no longer than writing the record file.
    return runFigures(
        argc, argv,
        {
            {"Journal, open with its integrity check, ten years", "openAtStart", "openAtStartFloor", 0},
            {"Journal, chart span of ten years", "spanRead", "spanReadFloor", 0, "<= 50 ms"},
            {"Journal, reconcile at start, ten years", "reconcileAtStart", "reconcileAtStartFloor", 0, "<= 2 ms"},
            {"Journal, export of ten years to CSV", "exportAll", "exportAllFloor", 0, "<= 1 s"},
            {"Journal, export of ten years, against writing its bytes alone", "exportAll", "exportWriteOnly", 0},
            {"Journal's part of a save", "journalSave", "journalSaveFloor", 0},
            {"Journal's part of a save, against Save_Data", "journalSave", "recordSave", 1},
        });
}
