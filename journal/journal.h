#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "journal/sqlite_handle.h"
#include "ledger/day_ledger.h"
#include "ledger/expected.h"

namespace veltrano {

inline constexpr const char* kJournalFileName = "journal.sqlite";

// The journal's schema version, kept in PRAGMA user_version.
inline constexpr int kJournalSchemaVersion = 1;

// "2024-03-05", and back; nullopt for a text that is no valid date.
std::string isoDateText(Date date);
std::optional<Date> isoDate(std::string_view text);

// One entry of a day as the journal keeps it.
struct JournalEntry {
    std::string name;  // the bytes of the record file, unchanged
    std::int16_t grams = 0;
    std::string added;  // the local time it was added, "hh:mm:ss"; empty when not known
    std::string group;  // the food table's group it came from; empty when none or not known

    bool operator==(const JournalEntry&) const = default;
};

// An entry of a dated day, for reading a span.
struct DatedEntry {
    Date date;
    JournalEntry entry;
};

// A day of use: dated, or one of the older days of the record file whose date
// is not known. `order` orders the days of use, later ones higher.
struct JournalDay {
    std::optional<Date> date;
    std::int64_t order = 0;
    std::optional<double> budget;  // not known for the undated days
    double total = 0;

    bool operator==(const JournalDay&) const = default;
};

// What the record file does not keep about its entries: for each of its four
// lists (Today, Prev, Prev2, Prev3), by slot, the time and group of an entry.
// A slot with empty fields, or beyond a list's end, keeps what the journal has
// for that entry.
struct EntryDetails {
    std::string added;
    std::string group;
};
using RecordDetails = std::array<std::vector<EntryDetails>, 4>;

// The outcome of opening: the journal, and the fault to report once when a
// damaged journal was moved aside and a new one made.
class Journal;
struct OpenedJournal;

// The journal of every day of use, an SQLite database beside record.dat. It
// is brought level with the record file's state by `reconcile`, at start and
// after each durable save of record.dat; record.dat is the master of the days
// it holds.
class Journal final {
public:
    // Opens folder/journal.sqlite, making it when missing. A file that is not
    // a database or fails the integrity check is moved aside as
    // journal.sqlite.damaged-<stamp> and a new one made; the fault that says
    // so comes back in `OpenedJournal::movedAside`. A locked, unreadable or
    // newer journal gives a fault and leaves the file as it is.
    static Expected<OpenedJournal> open(const std::filesystem::path& folder, const std::string& stamp);

    Journal(Journal&&) noexcept = default;
    Journal& operator=(Journal&&) noexcept = default;

    // Brings the journal level with the record file's state, in one
    // transaction: today (RecordDate) and the three earlier days of use take
    // the record file's budget, totals and entries; the earlier days are
    // found by the rule in docs/decisions.md ("A journal keeps every day
    // beside the record file"), or as the days this journal placed them on at
    // its last write, so that edits a failed write missed land on the
    // right days. A journal with
    // no days is seeded with every day the record file holds. Writes nothing
    // when the journal already agrees, so it serves at start, after each save,
    // and again after a failed write to catch up. On failure the journal is as
    // it was.
    Expected<void> reconcile(const DayLedger& ledger, const DietRecords& records, const RecordDetails& details = {});

    // The dated days from `from` to `to`, both included, by date (and days of
    // one date in the order of use).
    Expected<std::vector<JournalDay>> readSpan(Date from, Date to);
    // The entries of the dated days from `from` to `to`, by date, and within a
    // day oldest first.
    Expected<std::vector<DatedEntry>> readSpanEntries(Date from, Date to);
    // The days of use whose dates are not known, oldest first.
    Expected<std::vector<JournalDay>> readUndated();
    // The entries of the latest day of use dated `date` (two share a date
    // only when the clock was moved back), newest first; empty for a date
    // without use.
    Expected<std::vector<JournalEntry>> readDay(Date date);
    // The entries of the day of use `order`, newest first.
    Expected<std::vector<JournalEntry>> readDayOfUse(std::int64_t order);
    // The times and groups the journal keeps for the record file's four
    // lists as its last reconcile placed them, slot by slot: after a
    // reconcile, what the record file's own entries were told of before.
    Expected<RecordDetails> placedDetails();

private:
    explicit Journal(SqliteDatabase database);
    Expected<void> prepareStatements();
    // The days of use of the record file's today and listed earlier days
    // after this journal's last write (an undated day has an order too).
    struct Placed {
        Date recordDate;
        std::int64_t today = 0;
        std::array<std::optional<std::int64_t>, 3> past;
    };
    Expected<Placed> reconcileInTransaction(const DayLedger& ledger, const DietRecords& records,
                                            const RecordDetails& details);

    struct StoredDay;
    Expected<std::optional<StoredDay>> storedDay(SqliteStatement& query);
    Expected<std::int64_t> singleNumber(SqliteStatement& query);
    Expected<void> storeDay(StoredDay& day);
    Expected<void> makeRoomBefore(std::int64_t order, std::int64_t count);

    SqliteDatabase m_database;
    std::optional<Placed> m_placed;
    SqliteStatement m_begin;
    SqliteStatement m_commit;
    SqliteStatement m_rollback;
    SqliteStatement m_span;
    SqliteStatement m_undated;
    SqliteStatement m_entries;
    SqliteStatement m_spanEntries;
    SqliteStatement m_dayByDate;
    SqliteStatement m_dayByOrder;
    SqliteStatement m_daysBefore;
    SqliteStatement m_latestOrder;
    SqliteStatement m_shiftOut;
    SqliteStatement m_shiftBack;
    SqliteStatement m_insertDay;
    SqliteStatement m_updateDay;
    SqliteStatement m_deleteEntries;
    SqliteStatement m_insertEntry;
};

struct OpenedJournal {
    Journal journal;
    std::optional<Fault> movedAside;
};

}  // namespace veltrano
