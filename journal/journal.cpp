#include "journal/journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ledger/file_io.h"
#include "ledger/numbers.h"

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
constexpr std::array<const char*, kJournalSchemaVersion> kMigrations{kSchema};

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

// The record file's entries with the times and groups it does not keep:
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
            const auto matches = [&](std::size_t index) {
                return !used[index] && stored[index].name == entry.name &&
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
                entry.added = stored[*match].added;
                entry.group = stored[*match].group;
            }
        }
    };
    take(true);
    take(false);
    return entries;
}

// Whether two lists are the same or one edit apart: an entry added or
// deleted, or one entry given new grams.
bool oneEditApart(const std::vector<JournalEntry>& one, const std::vector<JournalEntry>& other)
{
    std::vector<bool> used(other.size(), false);
    std::vector<const JournalEntry*> onlyInOne;
    for (const JournalEntry& entry : one) {
        bool found = false;
        for (std::size_t index = 0; index < other.size() && !found; ++index) {
            if (!used[index] && other[index].name == entry.name && other[index].grams == entry.grams) {
                used[index] = true;
                found = true;
            }
        }
        if (!found) onlyInOne.push_back(&entry);
    }
    std::vector<const JournalEntry*> onlyInOther;
    for (std::size_t index = 0; index < other.size(); ++index) {
        if (!used[index]) onlyInOther.push_back(&other[index]);
    }
    if (onlyInOne.size() + onlyInOther.size() <= 1) return true;
    return onlyInOne.size() == 1 && onlyInOther.size() == 1 && onlyInOne[0]->name == onlyInOther[0]->name;
}

}  // namespace

struct Journal::StoredDay {
    std::int64_t id = 0;  // 0 for a day not yet stored
    std::int64_t order = 0;
    std::string date;  // empty when not known
    std::optional<double> budget;
    double total = 0;
    std::vector<JournalEntry> entries;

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
        return Attempt{std::nullopt, faultOf("the journal was made by a newer version of Veltrano"), false};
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
    // Write-ahead logging with a full sync at each commit: one fsync a write.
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

Expected<OpenedJournal> Journal::open(const fs::path& folder, const std::string& stamp)
{
    const fs::path file = folder / kJournalFileName;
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

Expected<RecordDetails> Journal::placedDetails()
{
    RecordDetails details;
    if (!m_placed) return details;
    const std::array<std::optional<std::int64_t>, 4> orders{m_placed->today, m_placed->past[0], m_placed->past[1],
                                                            m_placed->past[2]};
    for (std::size_t list = 0; list < orders.size(); ++list) {
        if (!orders[list]) continue;
        const auto entries = readDayOfUse(*orders[list]);
        if (!entries) return entries.error();
        for (const JournalEntry& entry : *entries) details[list].push_back({entry.added, entry.group});
    }
    return details;
}

Expected<std::optional<Journal::StoredDay>> Journal::storedDay(SqliteStatement& query)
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
    StoredDay day{query.integer(0), query.integer(1), query.text(2), query.optionalReal(3), query.real(4), {}};
    query.reset();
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

Expected<void> Journal::reconcile(const DayLedger& ledger, const DietRecords& records, const RecordDetails& details)
{
    if (const auto begun = m_begin.run(); !begun) return begun;
    auto done = reconcileInTransaction(ledger, records, details);
    if (!done) {
        (void)m_rollback.run();
        return done.error();
    }
    if (const auto committed = m_commit.run(); !committed) {
        (void)m_rollback.run();
        return committed;
    }
    m_placed = *done;
    return {};
}

Expected<Journal::Placed> Journal::reconcileInTransaction(const DayLedger& ledger, const DietRecords& records,
                                                          const RecordDetails& details)
{
    const DayList* const lists[] = {&records.Prev, &records.Prev2, &records.Prev3};
    const int pastDays = std::clamp<int>(ledger.DayCount, 0, kDailyTotalSlots);

    auto latest = singleNumber(m_latestOrder);
    if (!latest) return latest.error();
    const bool seeding = *latest == 0;

    std::vector<StoredDay> past;  // the record file's days before today, latest first
    const int listed = seeding ? pastDays : std::min(pastDays, 3);
    for (int k = 0; k < listed; ++k) {
        StoredDay day;
        day.total = ledger.DailyTotals[static_cast<std::size_t>(k)];
        if (k < 3) day.entries = entriesOf(*lists[k]);
        past.push_back(std::move(day));
    }
    const auto agrees = [](const StoredDay& record, const StoredDay& stored) {
        if (record.entries.empty() && stored.entries.empty()) return filed(stored.total) == filed(record.total);
        return oneEditApart(record.entries, stored.entries);
    };

    m_dayByDate.bindText(1, isoDateText(ledger.RecordDate));
    auto found = storedDay(m_dayByDate);
    if (!found) return found.error();
    // A clock moved back to a date already used: the record file's day before
    // today is the journal's latest day of use, later than the day of that
    // date. Today is then a day of use of its own, and the earlier day of
    // that date stays as it is.
    if (*found && (*found)->order != *latest && !past.empty()) {
        m_dayByOrder.bind(1, *latest);
        const auto last = storedDay(m_dayByOrder);
        if (!last) return last.error();
        if (*last && agrees(past[0], **last)) *found = std::nullopt;
    }

    StoredDay today;
    if (*found) {
        today = std::move(**found);
    } else {
        today.date = isoDateText(ledger.RecordDate);
        today.order = *latest + 1;
    }
    const StoredDay todayBefore = today;
    today.budget = ledger.Budget;
    today.total = ledger.TodayTotal;
    today.entries = mergedEntries(records.Today, todayBefore.entries, details[0]);

    // The record file's earlier days of use: its first listed day that agrees
    // with one of the journal's latest days of use before today is that day,
    // and those after it stand for the days of use before that one, as long as
    // each agrees. The others are days whose dates are not known.
    std::vector<StoredDay> candidates;  // the days of use before today, latest first
    bool exhausted = false;
    const std::int64_t before = *found ? today.order : *latest + 1;
    const auto candidateAt = [&](std::size_t index) -> Expected<const StoredDay*> {
        while (candidates.size() <= index && !exhausted) {
            m_daysBefore.bind(1, candidates.empty() ? before : candidates.back().order);
            auto day = storedDay(m_daysBefore);
            if (!day) return day.error();
            if (*day) {
                candidates.push_back(std::move(**day));
            } else {
                exhausted = true;
            }
        }
        return index < candidates.size() ? &candidates[index] : nullptr;
    };

    // The days this journal placed the listed days on at its last write, on
    // the same record date: they are those days whatever edits the writes
    // since then missed. After a new day the record file cannot say how many
    // days of use went by, so the days are found again.
    std::array<std::optional<std::int64_t>, 3> known;
    if (m_placed && m_placed->recordDate == ledger.RecordDate) known = m_placed->past;

    // Each listed day, latest first, is the day this journal knows it as, or
    // else the first day of use that agrees with it among those older than
    // the one the day before it was found to be.
    std::vector<std::optional<std::size_t>> placed(past.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < past.size() && !seeding; ++k) {
        for (std::size_t index = next; index < static_cast<std::size_t>(kDailyTotalSlots); ++index) {
            const auto candidate = candidateAt(index);
            if (!candidate) return candidate.error();
            if (*candidate == nullptr) break;
            const bool isKnown = k < known.size() && known[k] == (*candidate)->order;
            if (isKnown || (!known[std::min<std::size_t>(k, known.size() - 1)] && agrees(past[k], **candidate))) {
                placed[k] = index;
                next = index + 1;
                break;
            }
        }
    }

    std::vector<StoredDay> changed;
    for (std::size_t k = 0; k < past.size(); ++k) {
        const std::vector<EntryDetails>& given = details[std::min<std::size_t>(k + 1, details.size() - 1)];
        const std::vector<EntryDetails> noDetails;
        const DayList none;
        const DayList& list = k < 3 ? *lists[k] : none;
        if (placed[k]) {
            const StoredDay& stored = candidates[*placed[k]];
            StoredDay day = stored;
            day.entries = mergedEntries(list, stored.entries, k < 3 ? given : noDetails);
            if (filed(day.total) != filed(past[k].total)) day.total = past[k].total;
            if (!(day == stored)) changed.push_back(std::move(day));
        } else {
            past[k].entries = mergedEntries(list, {}, k < 3 ? given : noDetails);
        }
    }

    // A day not placed goes just before the day of use that follows it: the
    // one found for the listed day after it, or today.
    const auto insertBefore = [&](std::int64_t order, const std::vector<StoredDay*>& days) -> Expected<void> {
        if (days.empty()) return {};
        const auto count = static_cast<std::int64_t>(days.size());
        if (order <= *latest) {
            if (const auto made = makeRoomBefore(order, count); !made) return made;
        }
        const auto shift = [&](StoredDay& day) {
            if (day.order >= order) day.order += count;
        };
        std::for_each(candidates.begin(), candidates.end(), shift);
        std::for_each(changed.begin(), changed.end(), shift);
        std::for_each(past.begin(), past.end(), shift);
        shift(today);
        for (std::size_t i = 0; i < days.size(); ++i) {
            days[i]->order = order + count - 1 - static_cast<std::int64_t>(i);
            if (const auto stored = storeDay(*days[i]); !stored) return stored;
        }
        return {};
    };
    bool moved = false;
    const StoredDay* following = &today;
    std::vector<StoredDay*> waiting;
    for (std::size_t k = 0; k <= past.size(); ++k) {
        if (k < past.size() && !placed[k]) {
            waiting.push_back(&past[k]);
            moved = true;
            continue;
        }
        if (const auto inserted = insertBefore(following->order, waiting); !inserted) return inserted.error();
        waiting.clear();
        if (k < past.size()) following = &candidates[*placed[k]];
    }
    for (StoredDay& day : changed) {
        if (const auto stored = storeDay(day); !stored) return stored.error();
    }
    if (!(today == todayBefore) || moved) {
        if (const auto stored = storeDay(today); !stored) return stored.error();
    }
    Placed now{ledger.RecordDate, today.order, {}};
    for (std::size_t k = 0; k < past.size() && k < now.past.size(); ++k) {
        now.past[k] = placed[k] ? candidates[*placed[k]].order : past[k].order;
    }
    return now;
}

}  // namespace veltrano
