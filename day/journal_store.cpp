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

void JournalStore::open(const DayLedger& ledger, const DietRecords& records, RecordDetails& details, bool levelNow)
{
    if (m_journal) return;
    Expected<OpenedJournal> opened = Journal::open(m_folder, stamp());
    if (!opened) {
        if (!m_journalFailing) {
            emit message(QStringLiteral("The journal ") % pathText(m_folder / kJournalFileName) %
                             QStringLiteral(" could not be opened (") % fromUtf8(opened.error().text) %
                             QStringLiteral(").\nThe record file is saved as before, and the journal is tried "
                                            "again at the next change."),
                         kJournalErrorTitle);
            m_journalFailing = true;
            m_journalFaultTold = true;
        }
        return;
    }
    if (opened->movedAside) emit message(sentenceOf(*opened->movedAside), kJournalErrorTitle);
    m_journal.emplace(std::move(opened->journal));
    // The record file on disk is the one to level with: while memory holds
    // what a save could not write, the next save that succeeds levels it.
    const bool levelled = levelNow && reconcile(ledger, records, details);
    if (!levelled) emit journalChanged();
}

bool JournalStore::reconcile(const DayLedger& ledger, const DietRecords& records, RecordDetails& details)
{
    if (!m_journal) {
        // A journal that could not be opened is tried again at each save.
        if (m_journalFailing) open(ledger, records, details, true);
        return false;
    }
    const Expected<void> reconciled = m_journal->reconcile(ledger, records, details);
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
    // The entries read from the record file learn the times and groups the
    // journal kept of them, so that a later step that moves them carries
    // their own and never takes another entry's.
    if (const Expected<RecordDetails> kept = m_journal->placedDetails()) {
        for (std::size_t list = 0; list < details.size(); ++list) {
            std::vector<EntryDetails>& known = details[list];
            const std::vector<EntryDetails>& stored = (*kept)[list];
            for (std::size_t slot = 0; slot < known.size() && slot < stored.size(); ++slot) {
                if (known[slot].added.empty() && known[slot].group.empty()) known[slot] = stored[slot];
            }
        }
    }
    m_journalFailing = false;
    if (m_journalFaultTold) {
        m_journalFaultTold = false;
        emit message(QStringLiteral("The journal ") % pathText(m_folder / kJournalFileName) %
                         QStringLiteral(" is up to date again."),
                     kJournalErrorTitle);
    }
    emit journalChanged();
    return true;
}

Expected<Journal*> JournalStore::readableJournal() const
{
    if (!m_journal) return faultOf("the journal is not open, so the days it keeps cannot be read");
    return &*m_journal;
}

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
    if (!m_journal) return readableJournal().error();
    Expected<OpenedJournal> opened = Journal::open(m_folder, stamp());
    if (!opened) return opened.error();
    // A journal found damaged now was moved aside: the new one holds nothing to export.
    if (opened->movedAside) return *opened->movedAside;
    return exportCsv(opened->journal, from, to, files, progress);
}

}  // namespace veltrano
