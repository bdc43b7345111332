/*
 * Keeps a journal in step with the record file and reads days back from it. After a first open,
 * each reconcile writes the record's state to the journal and brings back the dates, times and
 * groups the journal knows. Failures do not stop the caller: a few flags remember them, so the
 * user is told once, the open is retried at a later reconcile, and recovery is announced. The
 * readers need an open journal and return a fault without one, while an export opens a second
 * journal on the same folder.
 */
#include "day/journal_store.h"

#include "day/user_file.h"
#include <QDateTime>
#include <QStringBuilder>
#include <utility>

#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

JournalStore::JournalStore(std::filesystem::path folder, std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_now(std::move(now))
{
}

std::string JournalStore::stamp() const { return fileStamp(m_now()); }

bool JournalStore::open()
{
    if (m_journal) return true;
    if (m_leftAlone) return false;
    // Set before the attempt, so that a failed first open also counts and reconcile may try again.
    m_openTried = true;
    Expected<OpenedJournal> opened = Journal::open(m_folder, stamp());
    if (!opened) {
        const QString file = pathText(m_folder / kJournalFileName);
        // m_journalFaultTold stays unset in this case, so no message of recovery is owed. Later
        // calls stop at the m_leftAlone check above, before the file is touched.
        if (leftAlone(opened.error())) {
            // Said once, and never tried again: this version does not write it.
            m_leftAlone = true;
            emit message(QStringLiteral("The journal ") % file %
                             QStringLiteral(" was made by a newer version of Veltrano; it is left as it is, and this "
                                            "version will not write it.\nThe record file is saved as before."),
                         kJournalErrorTitle);
        } else if (!m_journalFailing) {
            emit message(QStringLiteral("The journal ") % file % QStringLiteral(" could not be opened (") %
                             fromUtf8(opened.error().text) %
                             QStringLiteral(").\nThe record file is saved as before, and the journal is tried "
                                            "again at the next change."),
                         kJournalErrorTitle);
            m_journalFaultTold = true;
        }
        // Only a successful reconcile clears this, not a later successful open: a journal that
        // opens on a retry but then cannot be written is not reported a second time.
        m_journalFailing = true;
        return false;
    }
    if (opened->movedAside) emit message(sentenceOf(*opened->movedAside), kJournalErrorTitle);
    m_journal.emplace(std::move(opened->journal));
    return true;
}

// Fills the gaps in the known earlier dates from the journal; a date already known wins. With
// Monday known for slot 0 and nothing for slot 1, and Sunday and Saturday in the journal, the
// result is Monday and Saturday. When the journal is closed or cannot be read, the known dates
// come back unchanged.
RecordDates JournalStore::datesOf(const DayLedger& ledger, const RecordDates& known)
{
    if (!m_journal) return known;
    const Expected<RecordDates> journals = m_journal->recordDates(ledger);
    if (!journals) return known;
    RecordDates dates = *journals;
    for (std::size_t slot = 0; slot < dates.earlier.size(); ++slot) {
        if (known.earlier[slot]) dates.earlier[slot] = known.earlier[slot];
    }
    return dates;
}

bool JournalStore::reconcile(const DayLedger& ledger, const DietRecords& records, RecordDetails& details,
                             RecordDates& dates, bool announce)
{
    if (!m_journal) {
        // A journal that could not be opened is tried again at each save;
        // before the first open, a save opens nothing.
        if (!m_openTried || !m_journalFailing || !open()) return false;
        // The journal has only just opened, so dates still missing are taken from it before the
        // reconcile uses them.
        dates = datesOf(ledger, dates);
    }
    const Expected<Reconciled> reconciled = m_journal->reconcileDated(ledger, records, details, dates);
    // On failure the details stay untouched, and the next call tries again with the state of that
    // time.
    if (!reconciled) {
        if (!m_journalFailing) {
            emit message(QStringLiteral("The journal ") % pathText(m_folder / kJournalFileName) %
                             QStringLiteral(" could not be written (") % fromUtf8(reconciled.error().text) %
                             QStringLiteral(").\nThe record file was saved; the journal is brought up to date at the "
                                            "next change that can write it."),
                         kJournalErrorTitle);
            m_journalFailing = true;
            m_journalFaultTold = true;
        }
        return false;
    }
    dates = reconciled->dates;
    // The entries read from the record file learn the times and groups the
    // journal kept of them, so that a later step that moves them carries
    // their own and never takes another entry's.
    for (std::size_t list = 0; list < details.size(); ++list) {
        std::vector<EntryDetails>& known = details[list];
        const std::vector<EntryDetails>& stored = reconciled->details[list];
        // Stops at the shorter list. A slot is filled only when both its time and its group are
        // empty: one with a time but no group keeps its empty group, even if the journal has one.
        for (std::size_t slot = 0; slot < known.size() && slot < stored.size(); ++slot) {
            if (known[slot].added.empty() && known[slot].group.empty()) known[slot] = stored[slot];
        }
    }
    m_journalFailing = false;
    if (m_journalFaultTold) {
        m_journalFaultTold = false;
        // What the reconcile wrote is what the failure had kept out of it.
        QString restored;
        for (const Date date : reconciled->restored) {
            if (!restored.isEmpty()) restored += QStringLiteral(", ");
            restored += fromUtf8(isoDateText(date));
        }
        emit message(QStringLiteral("The journal ") % pathText(m_folder / kJournalFileName) %
                         QStringLiteral(" is up to date again") %
                         (restored.isEmpty() ? QStringLiteral(".")
                                             : QStringLiteral(": it now also holds ") % restored % QStringLiteral(".")),
                     kJournalErrorTitle);
    }
    // Without announce only this signal is left out; the journal is still written and the messages
    // above are still sent.
    if (announce) emit journalChanged();
    return true;
}

// A closed journal, a failed read and a journal with nothing to give all come back as an empty
// result, so the caller cannot tell them apart.
std::optional<HeldToday> JournalStore::heldToday(const DayLedger& ledger, const RecordDates& dates)
{
    if (!m_journal) return std::nullopt;
    Expected<std::optional<HeldToday>> held = m_journal->heldToday(ledger, dates);
    if (!held) return std::nullopt;
    return std::move(*held);
}

// A rebuilt record with an empty message counts as none.
std::optional<RebuiltRecord> JournalStore::rebuildRecord(Date today, RebuildCause cause)
{
    if (!m_journal) return std::nullopt;
    Expected<RebuiltRecord> rebuilt = m_journal->rebuildRecord(today, cause);
    if (!rebuilt || rebuilt->message.empty()) return std::nullopt;
    return std::move(*rebuilt);
}

// The pointer refers to the journal inside this store. It stays good across further calls of open,
// which returns early rather than replace an open journal.
Expected<Journal*> JournalStore::readableJournal() const
{
    if (!m_journal) return faultOf("the journal is not open, so the days it keeps cannot be read");
    return &*m_journal;
}

// Like the three readers after it, passes the fault on, so a closed journal is not mistaken for a
// span without days.
Expected<std::vector<JournalDay>> JournalStore::journalSpan(Date from, Date to) const
{
    const Expected<Journal*> journal = readableJournal();
    if (!journal) return journal.error();
    return (*journal)->readSpan(from, to);
}

Expected<std::vector<JournalDay>> JournalStore::journalUndated() const
{
    const Expected<Journal*> journal = readableJournal();
    if (!journal) return journal.error();
    return (*journal)->readUndated();
}

Expected<std::vector<JournalEntry>> JournalStore::journalDay(Date date) const
{
    const Expected<Journal*> journal = readableJournal();
    if (!journal) return journal.error();
    return (*journal)->readDay(date);
}

Expected<std::vector<JournalEntry>> JournalStore::journalDayOfUse(std::int64_t order) const
{
    const Expected<Journal*> journal = readableJournal();
    if (!journal) return journal.error();
    return (*journal)->readDayOfUse(order);
}

Expected<ExportOutcome> JournalStore::exportJournal(Date from, Date to, const ExportFiles& files,
                                                    const ExportProgress& progress) const
{
    // Checked first, so nothing is opened here unless the store has its own journal open, which
    // also rules out one that was left alone.
    if (!m_journal) return readableJournal().error();
    // This journal is local and lives until the export returns. stamp() calls the clock on the
    // calling thread, so the clock must allow that when a worker runs the export.
    Expected<OpenedJournal> opened = Journal::open(m_folder, stamp());
    if (!opened) return opened.error();
    // A journal found damaged now was moved aside: the new one holds nothing to export.
    if (opened->movedAside) return *opened->movedAside;
    return exportCsv(opened->journal, from, to, files, progress);
}

}  // namespace veltrano
