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
// save of it, and read by the windows. A journal that cannot be opened or
// written is told of once through `message`, and tried again at each save.
class JournalStore final : public QObject {
    Q_OBJECT

public:
    // `now` names a damaged journal kept aside.
    JournalStore(std::filesystem::path folder, std::function<QDateTime()> now, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(JournalStore)

    // Opens the journal once; then, when `levelNow`, brings it level with the
    // record file's `ledger`, `records` and `details` (as reconcile does).
    void open(const DayLedger& ledger, const DietRecords& records, RecordDetails& details, bool levelNow);
    // Brings the journal level with the record file, which holds memory's
    // state, and signals journalChanged; tells the user once while the
    // journal cannot be written. The entries of `details` not known yet learn
    // the times and groups the journal kept. True when it was levelled.
    bool reconcile(const DayLedger& ledger, const DietRecords& records, RecordDetails& details);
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
};

}  // namespace veltrano
