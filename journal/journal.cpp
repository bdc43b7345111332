#include "journal/journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include <unistd.h>
#include <utility>

#include "ledger/field_writer.h"
#include "ledger/file_io.h"
#include "ledger/numbers.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"

namespace veltrano {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema = R"(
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
)";

// The steps from each schema version to the next, the first from an empty
// file; kJournalSchemaVersion is their number.
// Version 2: which day of use each of record.dat's lists (slot 0 today, slot
// k the day of DailyTotals[k - 1]) was at the last reconcile.
constexpr const char* kRecordLists = R"(
CREATE TABLE record_list (
    slot INTEGER PRIMARY KEY CHECK (slot BETWEEN 0 AND 49),
    day INTEGER NOT NULL REFERENCES day (id) ON DELETE CASCADE
);
)";
constexpr std::array<const char*, kJournalSchemaVersion> kMigrations{kSchema, kRecordLists};

constexpr const char* kNewerJournal =
    "the journal was made by a newer version of Veltrano; it is left as it is, and this version will not write it";

// A busy journal is waited for this long before its write is given up.
constexpr int kBusyMilliseconds = 250;

// The day's total as the record file files it: rounded half to even, in 16 bits.
std::optional<std::int16_t> filed(double total) { return ToInt16(total); }

struct RecordDay {
    std::int16_t total = 0;
    const DayList* list = nullptr;  // the entries, for the three days the record file lists
};

std::vector<JournalEntry> entriesOf(const DayList& list)
{
    std::vector<JournalEntry> entries;
    const int count = std::clamp<int>(list.Count, 0, kDayListSlots);
    entries.reserve(static_cast<std::size_t>(count));
    for (int slot = 0; slot < count; ++slot) {
        const DietEntry& entry = list.Entries[static_cast<std::size_t>(slot)];
        entries.push_back({entry.Name, entry.Grams, {}, {}});
    }
    return entries;
}

// The record file's entries with the times, groups and name bytes it does
// not keep (record.dat holds a double quote as ' and a line break as a
// blank; the journal keeps the name as it was given):
// from `details` where given, else from the journal's matching entry (the
// same name and grams: at the same place counted from the oldest entry first,
// since new entries come in at the newest end; then at the same slot; then
// anywhere; failing that, the same name, as for an entry given new grams),
// else not known.
std::vector<JournalEntry> mergedEntries(const DayList& list, const std::vector<JournalEntry>& stored,
                                        const std::vector<EntryDetails>& details)
{
    std::vector<JournalEntry> entries = entriesOf(list);
    std::vector<bool> used(stored.size(), false);
    std::vector<bool> done(entries.size(), false);
    for (std::size_t slot = 0; slot < entries.size() && slot < details.size(); ++slot) {
        if (details[slot].added.empty() && details[slot].group.empty()) continue;
        entries[slot].added = details[slot].added;
        entries[slot].group = details[slot].group;
        done[slot] = true;
    }
    const auto take = [&](bool sameGrams) {
        for (std::size_t slot = 0; slot < entries.size(); ++slot) {
            if (done[slot]) continue;
            JournalEntry& entry = entries[slot];
            // The journal's name, or that name as record.dat can hold it.
            const auto matches = [&](std::size_t index) {
                const std::string& name = stored[index].name;
                return !used[index] && (name == entry.name || encodableText(name) == entry.name) &&
                       (!sameGrams || stored[index].grams == entry.grams);
            };
            std::optional<std::size_t> match;
            const std::size_t fromOldest = slot + stored.size() - entries.size();
            if (stored.size() >= entries.size() && matches(fromOldest)) match = fromOldest;
            if (!match && slot < stored.size() && matches(slot)) match = slot;
            for (std::size_t index = 0; index < stored.size() && !match; ++index) {
                if (matches(index)) match = index;
            }
            if (match) {
                used[*match] = true;
                done[slot] = true;
                entry.name = stored[*match].name;
                entry.added = stored[*match].added;
                entry.group = stored[*match].group;
            }
        }
    };
    take(true);
    take(false);
    // An entry of given details still keeps the name bytes the journal has
    // for it, which record.dat cannot hold.
    for (std::size_t slot = 0; slot < entries.size() && slot < details.size(); ++slot) {
        if (details[slot].added.empty() && details[slot].group.empty()) continue;
        JournalEntry& entry = entries[slot];
        for (std::size_t index = 0; index < stored.size(); ++index) {
            const std::string& name = stored[index].name;
            if (used[index] || name == entry.name || encodableText(name) != entry.name) continue;
            used[index] = true;
            entry.name = name;
            break;
        }
    }
    return entries;
}

}  // namespace

struct Journal::StoredDay {
    std::int64_t id = 0;  // 0 for a day not yet stored
    std::int64_t order = 0;
    std::string date;  // empty when not known
    std::optional<double> budget;
    double total = 0;
    std::vector<JournalEntry> entries;
    // Whether `entries` were read (or are new): storing a day whose entries
    // were not read writes only its row.
    bool withEntries = true;

    bool operator==(const StoredDay&) const = default;
};

std::string isoDateText(Date date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<Date> isoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (std::size_t i = 0; i < lengths[part]; ++i) {
            const char digit = text[starts[part] + i];
            if (digit < '0' || digit > '9') return std::nullopt;
            parts[part] = parts[part] * 10 + (digit - '0');
        }
    }
    const Date date{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                    std::chrono::day{static_cast<unsigned>(parts[2])}};
    if (!date.ok()) return std::nullopt;
    return date;
}

Journal::Journal(SqliteDatabase database) : m_database(std::move(database)) {}

namespace {

// What opening one file found: the database, or a fault, and whether that
// fault is damage (the file is then moved aside).
struct Attempt {
    std::optional<SqliteDatabase> database;
    Fault fault;
    bool damaged = false;
};

// A fault of `database`; when it is damage, the fault says what is wrong
// with the file.
Attempt failed(SqliteDatabase& database, const Fault& fault)
{
    switch (database.lastCode()) {
        case SQLITE_NOTADB:
            return Attempt{std::nullopt, faultOf("it is not a database"), true};
        case SQLITE_CORRUPT:
            return Attempt{std::nullopt, faultOf("its pages are damaged"), true};
        default:
            return Attempt{std::nullopt, fault, false};
    }
}

Attempt damaged(const std::string& what) { return Attempt{std::nullopt, faultOf(what), true}; }

// Opens `file`, checks it and brings its schema up to date.
Attempt openChecked(const fs::path& file)
{
    auto opened = SqliteDatabase::open(file);
    if (!opened) return Attempt{std::nullopt, opened.error(), false};
    SqliteDatabase& database = *opened;
    // A read-only file is never opened: a read-only connection would leave
    // its side files behind, and the journal could not follow record.dat.
    if (database.readOnly()) {
        const bool folderWritable = ::access(file.parent_path().c_str(), W_OK) == 0;
        return Attempt{
            std::nullopt,
            faultOf(folderWritable ? "the journal is read-only" : "the journal or its folder cannot be written"),
            false};
    }
    if (const auto set = database.execute("PRAGMA busy_timeout = " + std::to_string(kBusyMilliseconds)); !set) {
        return failed(database, set.error());
    }
    auto check = database.prepare("PRAGMA quick_check");
    if (!check) return failed(database, check.error());
    const auto row = check->step();
    if (!row) return failed(database, row.error());
    if (!*row || check->text(0) != "ok") return damaged("it fails its integrity check");
    check->reset();

    auto version = database.prepare("PRAGMA user_version");
    if (!version) return failed(database, version.error());
    if (const auto read = version->step(); !read || !*read) {
        if (read) return damaged("it has no schema version");
        return failed(database, read.error());
    }
    const std::int64_t found = version->integer(0);
    version->reset();
    if (found > kJournalSchemaVersion) {
        return Attempt{std::nullopt, faultOf(kNewerJournal), false};
    }
    if (found == 0) {
        // A database of some other program is no journal to build on.
        auto tables = database.prepare("SELECT count(*) FROM sqlite_schema");
        if (!tables) return failed(database, tables.error());
        if (const auto read = tables->step(); !read) return failed(database, read.error());
        if (tables->integer(0) != 0) {
            return damaged("it holds the tables of another program");
        }
    }
    // Write-ahead logging with a full sync at each commit: one fsync a write,
    // and the checkpoint that folds it in (reconcileDated).
    if (const auto set = database.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                                          "PRAGMA foreign_keys = ON;");
        !set) {
        return failed(database, set.error());
    }
    for (std::int64_t step = found; step < kJournalSchemaVersion; ++step) {
        const std::string migration = std::string("BEGIN IMMEDIATE;") + kMigrations[static_cast<std::size_t>(step)] +
                                      "PRAGMA user_version = " + std::to_string(step + 1) + "; COMMIT;";
        if (const auto migrated = database.execute(migration); !migrated) {
            (void)database.execute("ROLLBACK");
            return failed(database, migrated.error());
        }
    }
    return Attempt{std::move(database), {}, false};
}

}  // namespace

bool leftAlone(const Fault& fault) { return fault.text == kNewerJournal; }

namespace {

// The journal's file and its side files, and which of them were there
// before an open: an open that fails removes those it made, so that a
// journal that cannot be used takes no room record.dat needs.
class SideFiles final {
public:
    // The journal's page size, SQLite's default.
    static constexpr std::uintmax_t kFirstPage = 4096;

    explicit SideFiles(const fs::path& file)
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fs::path path = file;
            path += suffix;
            std::error_code ignored;
            m_files.push_back({path, fs::exists(path, ignored)});
        }
    }
    void removeMade() const
    {
        for (const auto& [path, existed] : m_files) {
            std::error_code ignored;
            // The journal itself only when it was made now and holds no
            // more than its first page (a full disk stops an open after the
            // header): the rows of every table lie on later pages, so no day
            // of the user's, nor of another program's made meanwhile, goes.
            if (existed || (path == m_files.front().first && fs::file_size(path, ignored) > kFirstPage)) continue;
            fs::remove(path, ignored);
        }
    }

private:
    std::vector<std::pair<fs::path, bool>> m_files;
};

}  // namespace

Expected<OpenedJournal> Journal::open(const fs::path& folder, const std::string& stamp)
{
    const fs::path file = folder / kJournalFileName;
    const SideFiles before(file);
    auto opened = openOrMoveAside(file, stamp);
    if (!opened) before.removeMade();
    return opened;
}

Expected<OpenedJournal> Journal::openOrMoveAside(const fs::path& file, const std::string& stamp)
{
    Attempt attempt = openChecked(file);
    std::optional<Fault> movedAside;
    if (!attempt.database && attempt.damaged) {
        // Closing the damaged file folds its log in where SQLite can; a log
        // still left goes aside with it, since beside a new file it would be
        // read into that. The shared-memory index is made again.
        const auto kept = keepFileAside(file, stamp);
        if (!kept) return faultOf("the journal is damaged and could not be moved aside: " + kept.error().text);
        fs::path log = file;
        log += "-wal";
        if (fs::exists(log)) {
            fs::path keptLog = *kept;
            keptLog += "-wal";
            (void)renameWithoutReplacing(log, keptLog);
        }
        fs::path index = file;
        index += "-shm";
        std::error_code ignored;
        fs::remove(index, ignored);
        const std::string told =
            "the journal was damaged (" + attempt.fault.text + "); it was kept as " + kept->filename().string();
        attempt = openChecked(file);
        if (!attempt.database) return faultOf(told + ", and a new one cannot be made: " + attempt.fault.text);
        movedAside = faultOf(told + " and a new one is made from record.dat");
    }
    if (!attempt.database) return attempt.fault;
    Journal journal(std::move(*attempt.database));
    if (const auto prepared = journal.prepareStatements(); !prepared) return prepared.error();
    return OpenedJournal{std::move(journal), std::move(movedAside)};
}

Expected<void> Journal::prepareStatements()
{
    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&m_begin, "BEGIN IMMEDIATE"},
        {&m_beginRead, "BEGIN"},
        {&m_commit, "COMMIT"},
        {&m_rollback, "ROLLBACK"},
        {&m_span,
         "SELECT use_order, date, budget, total FROM day WHERE date BETWEEN ?1 AND ?2 ORDER BY date, use_order"},
        {&m_undated, "SELECT use_order, date, budget, total FROM day WHERE date IS NULL ORDER BY use_order"},
        {&m_spanEntries,
         "SELECT date, food, grams, added, food_group FROM day JOIN entry ON entry.day = day.id "
         "WHERE date BETWEEN ?1 AND ?2 ORDER BY date, use_order, slot DESC"},
        {&m_entries, "SELECT food, grams, added, food_group FROM entry WHERE day = ?1 ORDER BY slot"},
        {&m_dayByDate,
         "SELECT id, use_order, date, budget, total FROM day WHERE date = ?1 ORDER BY use_order DESC LIMIT 1"},
        {&m_dayByOrder, "SELECT id, use_order, date, budget, total FROM day WHERE use_order = ?1"},
        {&m_daysBefore,
         "SELECT id, use_order, date, budget, total FROM day WHERE use_order < ?1 ORDER BY use_order DESC LIMIT 1"},
        {&m_latestOrder, "SELECT coalesce(max(use_order), 0) FROM day"},
        {&m_shiftOut, "UPDATE day SET use_order = -use_order WHERE use_order >= ?1"},
        {&m_shiftBack, "UPDATE day SET use_order = ?1 - use_order WHERE use_order < 0"},
        {&m_insertDay, "INSERT INTO day (use_order, date, budget, total) VALUES (?1, ?2, ?3, ?4) RETURNING id"},
        {&m_updateDay, "UPDATE day SET use_order = ?2, date = ?3, budget = ?4, total = ?5 WHERE id = ?1"},
        {&m_deleteEntries, "DELETE FROM entry WHERE day = ?1"},
        {&m_insertEntry,
         "INSERT INTO entry (day, slot, food, grams, added, food_group) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"},
        {&m_daysOfDate, "SELECT id, use_order, date, budget, total FROM day WHERE date = ?1 ORDER BY use_order DESC"},
        {&m_placing,
         "SELECT slot, id, use_order, date, budget, total FROM record_list JOIN day ON day.id = record_list.day "
         "ORDER BY slot"},
        {&m_clearPlacing, "DELETE FROM record_list"},
        {&m_insertPlacing, "INSERT INTO record_list (slot, day) VALUES (?1, ?2)"},
        {&m_daysDescending, "SELECT id, use_order, date, budget, total FROM day ORDER BY use_order DESC"},
    };
    for (const auto& [statement, sql] : statements) {
        auto prepared = m_database.prepare(sql);
        if (!prepared) return prepared.error();
        *statement = std::move(*prepared);
    }
    return {};
}

namespace {

// Every row that `query` gives, each made by `make`; the query is reset
// after its last row or its fault.
template <typename Make>
auto rowsFrom(SqliteStatement& query, Make make) -> Expected<std::vector<decltype(make(query))>>
{
    std::vector<decltype(make(query))> rows;
    for (;;) {
        const auto row = query.step();
        if (!row) {
            query.reset();
            return row.error();
        }
        if (!*row) break;
        rows.push_back(make(query));
    }
    query.reset();
    return rows;
}

Expected<std::vector<JournalDay>> daysFrom(SqliteStatement& query)
{
    return rowsFrom(query, [](SqliteStatement& row) {
        JournalDay day;
        day.order = row.integer(0);
        if (!row.isNull(1)) day.date = isoDate(row.text(1));
        day.budget = row.optionalReal(2);
        day.total = row.real(3);
        return day;
    });
}

Expected<std::vector<JournalEntry>> entriesFrom(SqliteStatement& query)
{
    return rowsFrom(query, [](SqliteStatement& row) {
        return JournalEntry{row.text(0), static_cast<std::int16_t>(row.integer(1)), row.text(2), row.text(3)};
    });
}

}  // namespace

Expected<std::vector<JournalDay>> Journal::readSpan(Date from, Date to)
{
    m_span.bindText(1, isoDateText(from));
    m_span.bindText(2, isoDateText(to));
    return daysFrom(m_span);
}

Expected<std::vector<DatedEntry>> Journal::readSpanEntries(Date from, Date to)
{
    m_spanEntries.bindText(1, isoDateText(from));
    m_spanEntries.bindText(2, isoDateText(to));
    return rowsFrom(m_spanEntries, [](SqliteStatement& row) {
        return DatedEntry{isoDate(row.text(0)).value_or(Date{}),
                          {row.text(1), static_cast<std::int16_t>(row.integer(2)), row.text(3), row.text(4)}};
    });
}

Expected<std::vector<JournalDay>> Journal::readUndated() { return daysFrom(m_undated); }

Expected<std::vector<JournalEntry>> Journal::readDay(Date date)
{
    m_dayByDate.bindText(1, isoDateText(date));
    auto day = storedDay(m_dayByDate);
    if (!day) return day.error();
    if (!*day) return std::vector<JournalEntry>{};
    return std::move((*day)->entries);
}

Expected<std::vector<JournalEntry>> Journal::readDayOfUse(std::int64_t order)
{
    m_dayByOrder.bind(1, order);
    auto day = storedDay(m_dayByOrder);
    if (!day) return day.error();
    if (!*day) return std::vector<JournalEntry>{};
    return std::move((*day)->entries);
}

Expected<std::optional<Journal::StoredDay>> Journal::storedDay(SqliteStatement& query, bool withEntries)
{
    const auto row = query.step();
    if (!row) {
        query.reset();
        return row.error();
    }
    if (!*row) {
        query.reset();
        return std::optional<StoredDay>{};
    }
    StoredDay day{query.integer(0), query.integer(1), query.text(2), query.optionalReal(3), query.real(4), {}, true};
    query.reset();
    day.withEntries = withEntries;
    if (!withEntries) return std::optional<StoredDay>(std::move(day));
    m_entries.bind(1, day.id);
    auto entries = entriesFrom(m_entries);
    if (!entries) return entries.error();
    day.entries = std::move(*entries);
    return std::optional<StoredDay>(std::move(day));
}

Expected<std::int64_t> Journal::singleNumber(SqliteStatement& query)
{
    const auto row = query.step();
    const std::int64_t number = row && *row ? query.integer(0) : 0;
    query.reset();
    if (!row) return row.error();
    return number;
}

Expected<void> Journal::storeDay(StoredDay& day)
{
    if (day.id == 0) {
        m_insertDay.bind(1, day.order);
        m_insertDay.bindOptionalText(2, day.date);
        m_insertDay.bind(3, day.budget);
        m_insertDay.bind(4, day.total);
        auto id = singleNumber(m_insertDay);
        if (!id) return id.error();
        day.id = *id;
    } else {
        m_updateDay.bind(1, day.id);
        m_updateDay.bind(2, day.order);
        m_updateDay.bindOptionalText(3, day.date);
        m_updateDay.bind(4, day.budget);
        m_updateDay.bind(5, day.total);
        if (const auto updated = m_updateDay.run(); !updated) return updated;
        if (!day.withEntries) return {};
        m_deleteEntries.bind(1, day.id);
        if (const auto deleted = m_deleteEntries.run(); !deleted) return deleted;
    }
    for (std::size_t slot = 0; slot < day.entries.size(); ++slot) {
        const JournalEntry& entry = day.entries[slot];
        m_insertEntry.bind(1, day.id);
        m_insertEntry.bind(2, static_cast<std::int64_t>(slot));
        m_insertEntry.bindBlob(3, entry.name);
        m_insertEntry.bind(4, static_cast<std::int64_t>(entry.grams));
        m_insertEntry.bindOptionalText(5, entry.added);
        m_insertEntry.bindOptionalText(6, entry.group);
        if (const auto inserted = m_insertEntry.run(); !inserted) return inserted;
    }
    return {};
}

Expected<void> Journal::makeRoomBefore(std::int64_t order, std::int64_t count)
{
    // Through negative numbers, so that no two days share an order on the way.
    m_shiftOut.bind(1, order);
    if (const auto out = m_shiftOut.run(); !out) return out;
    m_shiftBack.bind(1, count);
    return m_shiftBack.run();
}

RecordDates datesAfterNewDay(const RecordDates& dates, Date wasToday)
{
    RecordDates after;
    after.earlier[0] = wasToday;
    std::copy(dates.earlier.begin(), dates.earlier.end() - 1, after.earlier.begin() + 1);
    return after;
}

// The record file's lists as one reconcile places them on the journal's days
// of use: slot 0 today, slot i the day of DailyTotals[i - 1].
struct Journal::Placing {
    const DayLedger& ledger;
    const DietRecords& records;
    const RecordDetails& details;
    std::vector<std::optional<Date>> dates;                   // by slot; slot 0 is the record date
    std::vector<std::optional<StoredDay>> days;               // by slot: the journal's day, or none yet
    std::vector<std::pair<std::int64_t, std::int64_t>> kept;  // record_list as it was: slot, day
    std::int64_t latest = 0;
    std::vector<bool> leftToJournal;  // by slot: a list of no known date the journal has no day for

    std::size_t slots() const { return dates.size(); }
    // Whether record.dat lists the entries of slot `slot` (today and its
    // three earlier lists); of the others it keeps the total only.
    static bool listed(std::size_t slot) { return slot < 4; }
    bool taken(std::int64_t id) const
    {
        return std::any_of(days.begin(), days.end(), [&](const auto& day) { return day && day->id == id; });
    }
    // Whether record.dat speaks for slot `slot`: never for a date after its first line.
    bool speaksFor(std::size_t slot) const
    {
        if (slot == 0) return true;
        if (leftToJournal[slot]) return false;
        return !dates[slot] || *dates[slot] <= ledger.RecordDate;
    }
    // The order of the nearest placed slot newer (towards today) or older
    // than `slot`; 0 or none when there is none.
    std::optional<std::int64_t> newerOrder(std::size_t slot) const
    {
        for (std::size_t i = slot; i-- > 1;) {
            if (days[i]) return days[i]->order;
        }
        return std::nullopt;
    }
    std::int64_t olderOrder(std::size_t slot) const
    {
        for (std::size_t i = slot + 1; i < days.size(); ++i) {
            if (days[i]) return days[i]->order;
        }
        return 0;
    }
};

Expected<Reconciled> Journal::reconcileDated(const DayLedger& ledger, const DietRecords& records,
                                             const RecordDetails& details, const RecordDates& dates)
{
    if (const auto begun = m_begin.run(); !begun) return begun.error();
    auto done = reconcileInTransaction(ledger, records, details, dates);
    if (!done) {
        undoTheWrite();
        return done.error();
    }
    if (const auto committed = m_commit.run(); !committed) {
        undoTheWrite();
        return committed.error();
    }
    // The committed days folded into the journal file at once and the log
    // cut: a write that fails later then leaves in the log only its own
    // frames, which undoTheWrite gives back.
    (void)m_database.cutLog(kBusyMilliseconds);
    return done;
}

void Journal::undoTheWrite()
{
    (void)m_rollback.run();
    // The frames the failed write put in the log hold no committed day, but
    // they keep their room: on a full disk, the room the next save of
    // record.dat needs. Each commit leaves the log folded in and cut
    // (reconcileDated), so SQLite's own checkpoint here has nothing to fold
    // in and cuts the log to nothing. It never cuts a frame that another
    // connection committed or still reads (the export's): the log then stays
    // whole, and the next write uses it again.
    (void)m_database.cutLog(kBusyMilliseconds);
}

Expected<Reconciled> Journal::reconcileInTransaction(const DayLedger& ledger, const DietRecords& records,
                                                     const RecordDetails& details, const RecordDates& dates)
{
    m_restored.clear();
    Placing placing{ledger, records, details, {}, {}, {}, 0, {}};
    if (const auto placed = placeTheLists(placing, dates); !placed) return placed.error();
    Reconciled reconciled;
    if (const auto step = fileTheRecordsDays(placing); !step) return step.error();
    if (const auto step = keepThePlacing(placing); !step) return step.error();

    for (std::size_t slot = 0; slot < placing.slots(); ++slot) {
        const std::optional<StoredDay>& day = placing.days[slot];
        if (slot > 0) {
            const std::optional<Date> date = day && !day->date.empty() ? isoDate(day->date) : placing.dates[slot];
            reconciled.dates.earlier[slot - 1] = date;
        }
        if (slot < reconciled.details.size()) {
            // A list record.dat does not speak for keeps the details it was given.
            if (day && placing.speaksFor(slot)) {
                for (const JournalEntry& entry : day->entries) {
                    reconciled.details[slot].push_back({entry.added, entry.group});
                }
            } else {
                reconciled.details[slot] = details[slot];
            }
        }
    }
    reconciled.restored = std::move(m_restored);
    m_restored.clear();
    return reconciled;
}

// Steps 1 to 3: each list found its day of use, where the journal has one.
Expected<void> Journal::placeTheLists(Placing& placing, const RecordDates& dates)
{
    const int pastDays = std::clamp<int>(placing.ledger.DayCount, 0, kDailyTotalSlots);
    placing.dates.push_back(placing.ledger.RecordDate);
    for (int k = 0; k < pastDays; ++k) placing.dates.push_back(dates.earlier[static_cast<std::size_t>(k)]);
    placing.days.resize(placing.slots());
    placing.leftToJournal.resize(placing.slots(), false);
    auto latest = singleNumber(m_latestOrder);
    if (!latest) return latest.error();
    placing.latest = *latest;
    if (const auto step = placeByLastReconcile(placing); !step) return step;
    if (const auto step = placeByDate(placing); !step) return step;
    return placeByOrderOfUse(placing);
}

// Step 1: the lists keep the days of use the last reconcile placed them on,
// moved on by the new days since, which the dates tell: the last record date
// is the date of one of the lists.
Expected<void> Journal::placeByLastReconcile(Placing& placing)
{
    // The last reconcile's lists and their days, in one query.
    auto rows = rowsFrom(m_placing, [](SqliteStatement& row) {
        return std::pair{
            row.integer(0),
            StoredDay{row.integer(1), row.integer(2), row.text(3), row.optionalReal(4), row.real(5), {}, false}};
    });
    if (!rows) return rows.error();
    for (const auto& [slot, day] : *rows) placing.kept.emplace_back(slot, day.id);
    if (rows->empty() || rows->front().first != 0) return {};
    const std::optional<Date> lastDate = isoDate(rows->front().second.date);
    std::optional<std::size_t> shift;
    for (std::size_t slot = 0; slot < placing.slots() && !shift; ++slot) {
        if (placing.dates[slot] && placing.dates[slot] == lastDate) shift = slot;
    }
    // Lists of no known date, on a record date after the last: the record
    // the journal last saw, one new day on (each new day is reconciled).
    const bool datesKnown =
        std::any_of(placing.dates.begin() + 1, placing.dates.end(), [](const auto& date) { return date.has_value(); });
    if (!shift && !datesKnown && lastDate && *lastDate < placing.ledger.RecordDate) shift = 1;
    if (!shift) return {};
    for (auto& [lastSlot, day] : *rows) {
        const std::size_t slot = static_cast<std::size_t>(lastSlot) + *shift;
        if (slot >= placing.slots() || placing.taken(day.id)) continue;
        // A day of another date than the list's is not that list's day.
        const std::optional<Date> dayDate = isoDate(day.date);
        if (placing.dates[slot] && dayDate && dayDate != placing.dates[slot]) continue;
        if (Placing::listed(slot)) {
            m_entries.bind(1, day.id);
            auto entries = entriesFrom(m_entries);
            if (!entries) return entries.error();
            day.entries = std::move(*entries);
            day.withEntries = true;
        }
        placing.days[slot] = std::move(day);
    }
    return {};
}

// Step 2: a list of a known date not yet placed is the journal's latest day
// of use of that date between the lists placed beside it; today is the
// latest of its date after every earlier list.
Expected<void> Journal::placeByDate(Placing& placing)
{
    const auto place = [&](std::size_t slot, std::int64_t above, std::int64_t below) -> Expected<void> {
        auto candidates = daysOfDate(isoDateText(*placing.dates[slot]), Placing::listed(slot));
        if (!candidates) return candidates.error();
        for (StoredDay& day : *candidates) {
            if (day.order > above && day.order < below && !placing.taken(day.id)) {
                placing.days[slot] = std::move(day);
                break;
            }
        }
        return {};
    };
    for (std::size_t slot = 1; slot < placing.slots(); ++slot) {
        if (placing.days[slot] || !placing.dates[slot]) continue;
        const std::int64_t below = placing.newerOrder(slot).value_or(placing.latest + 1);
        if (const auto placed = place(slot, placing.olderOrder(slot), below); !placed) return placed;
    }
    if (!placing.days[0]) {
        return place(0, placing.olderOrder(0), placing.latest + 1);
    }
    return {};
}

// Step 3: a list of no known date is the journal's latest day of use before
// the record date (and the date of any later list), before the list placed
// after it (or today) and after the one placed before it; failing that it is
// filed as a day of no known date in a journal that held no days, and else
// left to the journal.
Expected<void> Journal::placeByOrderOfUse(Placing& placing)
{
    const bool seeding = placing.latest == 0;
    for (std::size_t slot = 1; slot < placing.slots(); ++slot) {
        if (placing.days[slot] || placing.dates[slot]) continue;
        if (!seeding) placing.leftToJournal[slot] = true;
        std::int64_t below =
            placing.newerOrder(slot).value_or(placing.days[0] ? placing.days[0]->order : placing.latest + 1);
        const std::int64_t above = placing.olderOrder(slot);
        // Before the date of the nearest later list that has one.
        Date before = placing.ledger.RecordDate;
        for (std::size_t later = slot; later-- > 1;) {
            if (placing.dates[later]) {
                before = *placing.dates[later];
                break;
            }
        }
        while (below > above + 1) {
            m_daysBefore.bind(1, below);
            auto day = storedDay(m_daysBefore, Placing::listed(slot));
            if (!day) return day.error();
            if (!*day || (*day)->order <= above) break;
            below = (*day)->order;
            if (placing.taken((*day)->id)) continue;
            const std::optional<Date> date = isoDate((*day)->date);
            if (date && *date >= before) continue;
            placing.days[slot] = std::move(**day);
            placing.leftToJournal[slot] = false;
            break;
        }
    }
    return {};
}

// Step 4: each list record.dat speaks for takes its entries and total (and
// today its budget) onto its day; a list with no day yet becomes a day of
// use of its own, of its date where known, just before the next later one.
Expected<void> Journal::fileTheRecordsDays(Placing& placing)
{
    const DayList* const lists[] = {&placing.records.Today, &placing.records.Prev, &placing.records.Prev2,
                                    &placing.records.Prev3};
    const std::vector<EntryDetails> noDetails;
    std::vector<StoredDay> written(placing.slots());
    std::vector<bool> changed(placing.slots(), false);
    for (std::size_t slot = 0; slot < placing.slots(); ++slot) {
        if (!placing.speaksFor(slot)) continue;
        StoredDay day;
        if (placing.days[slot]) {
            day = *placing.days[slot];
        } else if (placing.dates[slot]) {
            day.date = isoDateText(*placing.dates[slot]);
        }
        if (day.date.empty() && placing.dates[slot]) day.date = isoDateText(*placing.dates[slot]);
        const StoredDay before = day;
        if (slot < std::size(lists)) {
            day.entries = mergedEntries(*lists[slot], before.entries,
                                        slot < placing.details.size() ? placing.details[slot] : noDetails);
        }
        if (slot == 0) {
            day.budget = placing.ledger.Budget;
            day.total = placing.ledger.TodayTotal;
        } else if (const std::int16_t total = placing.ledger.DailyTotals[slot - 1];
                   !placing.days[slot] || filed(day.total) != total) {
            day.total = total;
        }
        changed[slot] = !placing.days[slot] || !(day == before);
        if (changed[slot] && !day.date.empty()) {
            if (const auto date = isoDate(day.date)) m_restored.push_back(*date);
        }
        written[slot] = std::move(day);
    }
    std::sort(m_restored.begin(), m_restored.end());

    if (const auto ordered = orderTheNewDays(placing, written); !ordered) return ordered;
    for (std::size_t k = placing.slots(); k-- > 0;) {
        if (!placing.speaksFor(k)) continue;
        if (changed[k]) {
            if (const auto stored = storeDay(written[k]); !stored) return stored;
        }
        placing.days[k] = written[k];
    }
    return {};
}

// The new days of step 4: today after every day of use; an earlier list just
// before the next later list's day, through room made in the order of use.
Expected<void> Journal::orderTheNewDays(Placing& placing, std::vector<StoredDay>& written)
{
    if (!placing.days[0]) written[0].order = placing.latest + 1;
    const auto shift = [&](std::int64_t from, std::int64_t count) {
        for (std::size_t k = 0; k < placing.slots(); ++k) {
            if (written[k].order >= from) written[k].order += count;
            if (placing.days[k] && placing.days[k]->order >= from) placing.days[k]->order += count;
        }
    };
    std::size_t slot = 1;
    while (slot < placing.slots()) {
        if (placing.days[slot] || !placing.speaksFor(slot)) {
            ++slot;
            continue;
        }
        std::size_t end = slot;
        while (end < placing.slots() && !placing.days[end] && placing.speaksFor(end)) ++end;
        std::size_t following = slot - 1;
        while (following > 0 && !placing.speaksFor(following) && !placing.days[following]) --following;
        const std::int64_t order =
            placing.speaksFor(following) ? written[following].order : placing.days[following]->order;
        const auto count = static_cast<std::int64_t>(end - slot);
        if (order <= placing.latest) {
            if (const auto made = makeRoomBefore(order, count); !made) return made;
        }
        shift(order, count);
        placing.latest += count;
        for (std::size_t k = slot; k < end; ++k) {
            written[k].order = order + count - 1 - static_cast<std::int64_t>(k - slot);
        }
        slot = end;
    }
    return {};
}

// Step 5: which day of use each list is on is kept for the next reconcile.
Expected<void> Journal::keepThePlacing(const Placing& placing)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> now;
    for (std::size_t slot = 0; slot < placing.slots(); ++slot) {
        if (placing.days[slot]) now.emplace_back(static_cast<std::int64_t>(slot), placing.days[slot]->id);
    }
    if (now == placing.kept) return {};
    if (const auto cleared = m_clearPlacing.run(); !cleared) return cleared;
    for (const auto& [slot, id] : now) {
        m_insertPlacing.bind(1, slot);
        m_insertPlacing.bind(2, id);
        if (const auto inserted = m_insertPlacing.run(); !inserted) return inserted;
    }
    return {};
}

Expected<std::vector<Journal::StoredDay>> Journal::daysOfDate(const std::string& date, bool withEntries)
{
    m_daysOfDate.bindText(1, date);
    auto rows = rowsFrom(m_daysOfDate, [](SqliteStatement& row) {
        return StoredDay{row.integer(0), row.integer(1), row.text(2), row.optionalReal(3), row.real(4), {}, true};
    });
    if (!rows) return rows.error();
    for (StoredDay& day : *rows) {
        day.withEntries = withEntries;
        if (!withEntries) continue;
        m_entries.bind(1, day.id);
        auto entries = entriesFrom(m_entries);
        if (!entries) return entries.error();
        day.entries = std::move(*entries);
    }
    return rows;
}

Expected<RecordDates> Journal::recordDates(const DayLedger& ledger)
{
    // The lists placed as a reconcile would place them, reading only.
    if (const auto begun = m_beginRead.run(); !begun) return begun.error();
    const DietRecords none;
    const RecordDetails noDetails;
    Placing placing{ledger, none, noDetails, {}, {}, {}, 0, {}};
    const auto placed = placeTheLists(placing, {});
    (void)m_rollback.run();
    if (!placed) return placed.error();
    RecordDates dates;
    for (std::size_t slot = 1; slot < placing.slots(); ++slot) {
        if (placing.days[slot]) dates.earlier[slot - 1] = isoDate(placing.days[slot]->date);
    }
    return dates;
}

Expected<std::optional<HeldToday>> Journal::heldToday(const DayLedger& ledger, const RecordDates& dates)
{
    if (const auto begun = m_beginRead.run(); !begun) return begun.error();
    const DietRecords none;
    const RecordDetails noDetails;
    Placing placing{ledger, none, noDetails, {}, {}, {}, 0, {}};
    const auto placed = placeTheLists(placing, dates);
    (void)m_rollback.run();
    if (!placed) return placed.error();
    const std::optional<StoredDay>& today = placing.days[0];
    if (!today || today->entries.empty()) return std::optional<HeldToday>{};
    HeldToday held;
    const auto count = std::min<std::size_t>(today->entries.size(), kDayListSlots);
    held.list.Count = static_cast<std::int16_t>(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const JournalEntry& entry = today->entries[slot];
        held.list.Entries[slot] = DietEntry{entry.name, entry.grams};
        held.details.push_back({entry.added, entry.group});
    }
    held.budget = today->budget.value_or(ledger.Budget);
    held.total = today->total;
    return std::optional<HeldToday>(std::move(held));
}

Expected<RebuiltRecord> Journal::rebuildRecord(Date today, RebuildCause cause)
{
    auto days = rowsFrom(m_daysDescending, [](SqliteStatement& row) {
        return StoredDay{row.integer(0), row.integer(1), row.text(2), row.optionalReal(3), row.real(4), {}, true};
    });
    if (!days) return days.error();
    RebuiltRecord rebuilt;
    DayLedger& ledger = rebuilt.ledger;
    DietRecords& records = rebuilt.records;
    resetToNewFile(ledger, records, today);
    DayList* const lists[] = {&records.Today, &records.Prev, &records.Prev2, &records.Prev3};
    const auto fill = [&](const StoredDay& day, std::size_t list) -> Expected<void> {
        m_entries.bind(1, day.id);
        auto entries = entriesFrom(m_entries);
        if (!entries) return entries.error();
        const auto count = std::min<std::size_t>(entries->size(), kDayListSlots);
        lists[list]->Count = static_cast<std::int16_t>(count);
        for (std::size_t slot = 0; slot < count; ++slot) {
            lists[list]->Entries[slot] = DietEntry{(*entries)[slot].name, (*entries)[slot].grams};
            rebuilt.details[list].push_back({(*entries)[slot].added, (*entries)[slot].group});
        }
        return {};
    };
    std::optional<double> budget;
    int earlier = 0;
    for (const StoredDay& day : *days) {
        const std::optional<Date> date = isoDate(day.date);
        // Days dated after today (a clock moved back) are no part of it.
        if (date && *date > today) continue;
        if (!budget) budget = day.budget;
        if (earlier == 0 && !rebuilt.todayHeld && date == today) {
            rebuilt.todayHeld = true;
            ledger.TodayTotal = day.total;
            if (day.budget) ledger.Budget = *day.budget;
            if (const auto filled = fill(day, 0); !filled) return filled.error();
            continue;
        }
        if (earlier == kDailyTotalSlots) break;
        const auto k = static_cast<std::size_t>(earlier);
        ledger.DailyTotals[k] = filed(day.total).value_or(0);
        rebuilt.dates.earlier[k] = date;
        if (k + 1 < std::size(lists)) {
            if (const auto filled = fill(day, k + 1); !filled) return filled.error();
        }
        ++earlier;
    }
    if (!rebuilt.todayHeld && budget) ledger.Budget = *budget;
    ledger.DayCount = static_cast<std::int16_t>(earlier);
    rebuilt.daysMade = earlier;
    Get_Balance(ledger);
    Get_Averages(ledger);
    if (!rebuilt.todayHeld && earlier == 0) return rebuilt;
    const char* const was = cause == RebuildCause::Missing   ? "missing"
                            : cause == RebuildCause::Damaged ? "damaged"
                                                             : "new";
    std::string what;
    if (rebuilt.todayHeld) what = "today";
    if (earlier > 0) {
        if (!what.empty()) what += " and ";
        what += earlier == 1 ? std::string("the last day") : "the last " + std::to_string(earlier) + " days";
    }
    rebuilt.message = std::string("record.dat was ") + was + ": " + what +
                      (rebuilt.todayHeld && earlier == 0 ? " was" : " were") + " made again from the journal";
    return rebuilt;
}

}  // namespace veltrano
