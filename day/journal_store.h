#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_export.h"
#include "ledger/day_ledger.h"
#include "ledger/expected.h"

class QDateTime;

namespace veltrano {

// The journal of every day beside the record file (journal.sqlite): opened
// once the first window shows, brought level with the record file after each
// save of it, and read by the windows. The day carries the dates of the
// record file's earlier lists (RecordDates) and gives them to every reconcile.
// A journal that cannot be opened or written is told of once through
// `message`, and tried again at each save; one made by a newer version is
// left alone for the run.
class JournalStore final : public QObject {
    Q_OBJECT

public:
    // `now` names a damaged journal kept aside.
    JournalStore(std::filesystem::path folder, std::function<QDateTime()> now, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(JournalStore)

    // Opens the journal once; true when it is open. A fault is told once.
    bool open();
    bool isOpen() const { return m_journal.has_value(); }
    // The dates of the earlier lists of the record file `ledger` as the
    // journal knows them, where `known` (what this run saw) does not name
    // one; `known` when the journal cannot be read.
    RecordDates datesOf(const DayLedger& ledger, const RecordDates& known);
    // Brings the journal level with the record file, which holds memory's
    // state and whose earlier lists have the dates `dates`, and signals
    // journalChanged; tells the user once while the journal cannot be
    // written, and what it restored once it can again. `dates` become those
    // the journal now knows, and the entries of `details` not known yet the
    // times and groups the journal kept (what the reconcile gave; nothing is
    // read back). A journal not open yet is opened when an earlier open
    // failed. True when it was levelled. `announce` false leaves the signal
    // to the caller, who levels twice for one change (announceChange).
    bool reconcile(const DayLedger& ledger, const DietRecords& records, RecordDetails& details, RecordDates& dates,
                   bool announce = true);
    void announceChange() { emit journalChanged(); }
    // The journal's day of the new day `ledger.RecordDate`, when it holds one
    // with entries (Journal::heldToday); nullopt otherwise.
    std::optional<HeldToday> heldToday(const DayLedger& ledger, const RecordDates& dates);
    // record.dat made again from the journal; nullopt when the journal holds
    // no day for it or cannot be read.
    std::optional<RebuiltRecord> rebuildRecord(Date today, RebuildCause cause);
    // The folder cannot be written: no change of this run is kept, and a
    // failing journal is not told of.
    void folderNotWritable() { m_journalFailing = true; }

    // The journal as the windows read it. The fault: the journal is not open,
    // or could not be read.
    // The dated days from `from` to `to`, both included, oldest first.
    Expected<std::vector<JournalDay>> journalSpan(Date from, Date to) const;
    // The days of use whose dates are not known, oldest first.
    Expected<std::vector<JournalDay>> journalUndated() const;
    // The entries of the day of `date`, newest first; empty for a day without use.
    Expected<std::vector<JournalEntry>> journalDay(Date date) const;
    // The entries of the day of use `order` (JournalDay::order), newest first:
    // of two days of one date (the clock moved back), journalDay gives the later.
    Expected<std::vector<JournalEntry>> journalDayOfUse(std::int64_t order) const;
    // Writes the span as CSV (exportCsv) through a journal of its own on the
    // same file, so that it may run in a worker thread.
    Expected<ExportOutcome> exportJournal(Date from, Date to, const ExportFiles& files,
                                          const ExportProgress& progress) const;

signals:
    // The journal may have changed: it opened, or it was levelled with the
    // record file after a save (a reconcile that finds it level writes nothing).
    void journalChanged();
    // Something the user must read, under `title`.
    void message(const QString& text, const QString& title);

private:
    // The open journal, or the fault that it is not open.
    Expected<Journal*> readableJournal() const;
    std::string stamp() const;

    std::filesystem::path m_folder;
    std::function<QDateTime()> m_now;
    // Mutable: reading the journal steps its prepared statements, which
    // changes no day it holds, and the windows read through a const store.
    mutable std::optional<Journal> m_journal;
    // Set while the journal cannot be opened or written: told once, until a
    // reconcile succeeds again; not told in a folder that the user was told
    // cannot be written, where no change of this run is kept anyway.
    bool m_journalFailing = false;
    bool m_journalFaultTold = false;
    // Set once the first open was tried: a save before it opens nothing.
    bool m_openTried = false;
    // A journal made by a newer version: never written, nor opened again.
    bool m_leftAlone = false;
};

}  // namespace veltrano
