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
inline constexpr int kJournalSchemaVersion = 2;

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

    bool operator==(const EntryDetails&) const = default;
};
using RecordDetails = std::array<std::vector<EntryDetails>, 4>;

// The dates of record.dat's lists that its first line does not name: slot k
// is the day whose total is DailyTotals[k], and for k < 3 also the day of
// Prev, Prev2 and Prev3; empty where the date is not known. At each new day
// the day that was today becomes slot 0 (`datesAfterNewDay`).
struct RecordDates {
    std::array<std::optional<Date>, kDailyTotalSlots> earlier{};

    bool operator==(const RecordDates&) const = default;
};

// The dates after New_Day took record.dat from `wasToday` on.
RecordDates datesAfterNewDay(const RecordDates& dates, Date wasToday);

// What a reconcile placed: the times and groups of the record file's four
// lists slot by slot, the dates of its lists as the journal now knows them,
// and the dated days it wrote (new to it, or not as record.dat has them),
// oldest first, for the day to say what a journal made level again restored.
struct Reconciled {
    RecordDetails details;
    RecordDates dates;
    std::vector<Date> restored;
};

// Why record.dat is made again from the journal.
enum class RebuildCause { Missing, Damaged, New };

// record.dat made again from the journal: today's list and budget if the
// journal holds today, the three earlier days of use and the 49 totals, with
// their details and dates, and the sentence to say once.
struct RebuiltRecord {
    DayLedger ledger;
    DietRecords records;
    RecordDetails details;
    RecordDates dates;
    bool todayHeld = false;
    int daysMade = 0;  // the earlier days of use put back, at most 49
    std::string message;
};

// The journal's day of a new day's date, held before the record file came to
// it (a copy put back while Veltrano ran): its entries, newest first, with
// their details, its budget and total.
struct HeldToday {
    DayList list;
    std::vector<EntryDetails> details;
    double budget = 0;
    double total = 0;
};

// Whether `fault` is a journal this version leaves alone and will not write
// (one made by a newer version), rather than one to try again.
bool leftAlone(const Fault& fault);

// The outcome of opening: the journal, and the fault to report once when a
// damaged journal was moved aside and a new one made.
class Journal;
struct OpenedJournal;

// The journal of every day of use, an SQLite database beside record.dat. It
// is brought level with the record file's state by `reconcileDated`, at start
// (before and after the rollover) and after each durable save of record.dat;
// record.dat is the master of the days it holds, each list by its date.
class Journal final {
public:
    // Opens folder/journal.sqlite, making it when missing. A file that is not
    // a database or fails the integrity check is moved aside as
    // journal.sqlite.damaged-<stamp> and a new one made; the fault that says
    // so comes back in `OpenedJournal::movedAside`. A locked, unreadable,
    // read-only or newer journal gives a fault and leaves the file as it is,
    // and no side file the open made stays beside it.
    static Expected<OpenedJournal> open(const std::filesystem::path& folder, const std::string& stamp);

    Journal(Journal&&) noexcept = default;
    Journal& operator=(Journal&&) noexcept = default;

    // Brings the journal level with record.dat whose earlier lists have the
    // dates `dates`, by the rule in docs/decisions.md ("A journal keeps every
    // day beside the record file"): record.dat speaks for its own dates, the
    // journal for every other. Call it with record.dat as read, before the
    // day rolls over, then after the rollover and after each save. Writes
    // nothing when they agree; on failure the journal is as it was.
    Expected<Reconciled> reconcileDated(const DayLedger& ledger, const DietRecords& records,
                                        const RecordDetails& details, const RecordDates& dates);
    // The dates of record.dat's earlier lists as this journal knows them, by
    // the same steps as the reconcile, reading only (also while another
    // program writes the journal): at start, and when record.dat is read anew.
    Expected<RecordDates> recordDates(const DayLedger& ledger);
    // record.dat made again from the journal on `today` (see RebuiltRecord).
    Expected<RebuiltRecord> rebuildRecord(Date today, RebuildCause cause);
    // The journal's day of `ledger.RecordDate` when it is later in use than
    // every earlier day record.dat lists and holds entries; empty otherwise.
    Expected<std::optional<HeldToday>> heldToday(const DayLedger& ledger, const RecordDates& dates);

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

private:
    explicit Journal(SqliteDatabase database);
    static Expected<OpenedJournal> openOrMoveAside(const std::filesystem::path& file, const std::string& stamp);
    Expected<void> prepareStatements();

    struct StoredDay;
    struct Placing;
    Expected<Reconciled> reconcileInTransaction(const DayLedger& ledger, const DietRecords& records,
                                                const RecordDetails& details, const RecordDates& dates);
    Expected<void> placeTheLists(Placing& placing, const RecordDates& dates);
    Expected<void> placeByLastReconcile(Placing& placing);
    Expected<void> placeByDate(Placing& placing);
    Expected<void> placeByOrderOfUse(Placing& placing);
    Expected<void> fileTheRecordsDays(Placing& placing);
    Expected<void> orderTheNewDays(Placing& placing, std::vector<StoredDay>& written);
    Expected<void> keepThePlacing(const Placing& placing);
    // Rolls back a write that failed and gives the room it took in the log back.
    void undoTheWrite();

    Expected<std::optional<StoredDay>> storedDay(SqliteStatement& query, bool withEntries = true);
    Expected<std::vector<StoredDay>> daysOfDate(const std::string& date, bool withEntries);
    Expected<std::int64_t> singleNumber(SqliteStatement& query);
    Expected<void> storeDay(StoredDay& day);
    Expected<void> makeRoomBefore(std::int64_t order, std::int64_t count);

    SqliteDatabase m_database;
    std::vector<Date> m_restored;  // filed by the reconcile under way
    SqliteStatement m_begin;
    SqliteStatement m_beginRead;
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
    SqliteStatement m_daysOfDate;
    SqliteStatement m_placing;
    SqliteStatement m_clearPlacing;
    SqliteStatement m_insertPlacing;
    SqliteStatement m_daysDescending;
};

struct OpenedJournal {
    Journal journal;
    std::optional<Fault> movedAside;
};

}  // namespace veltrano
