#include "day/day_document.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "day/journal_store.h"
#include "ledger/rollover.h"
#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

DayDocument::DayDocument(std::filesystem::path folder, std::function<Date()> today, std::function<QDateTime()> now,
                         JournalStore& journal, const MealsStore& meals, QObject* parent)
    : QObject(parent),
      m_folder(std::move(folder)),
      m_today(std::move(today)),
      m_now(std::move(now)),
      m_journal(journal),
      m_meals(meals),
      m_file(m_folder / kRecordFileName, QStringLiteral("record file"))
{
}

Expected<void> DayDocument::open()
{
    const std::filesystem::path& file = m_file.path();
    m_file.clearLeftovers();
    // Said once, before anything is read: in a folder that cannot be written
    // no change of this run can be kept.
    if (const Expected<void> replaceable = checkReplaceable(file); !replaceable) {
        emit message(QStringLiteral("The record file ") % pathText(file) % QStringLiteral(" cannot be saved (") %
                         fromUtf8(replaceable.error().text) %
                         QStringLiteral(").\nVeltrano starts, but the changes you make are kept in memory only and "
                                        "are lost when it ends."),
                     kDataFileErrorTitle);
        m_journal.folderNotWritable();
    }
    const Expected<void> loaded = Load_Data();
    Get_Balance(m_ledger);
    Get_Averages(m_ledger);
    // What the new record holds after the start's new day, for the journal
    // to make it again only when nothing was done to it since.
    if (m_rebuildCause) m_startedAnew = recordFileBytes(m_ledger, m_records);
    return loaded;
}

void DayDocument::openJournal()
{
    m_journalAsked = true;
    std::optional<AsRead> asRead = std::exchange(m_asRead, std::nullopt);
    if (!m_journal.open()) {
        m_rebuildCause.reset();
        return;
    }
    // The record file on disk is the one to level with: while memory holds
    // what a save could not write, the next save that succeeds levels it.
    const bool level = !m_unsaved && !m_file.writesRefused();
    if (level && rebuildFromJournal()) return;
    m_rebuildCause.reset();
    if (level && asRead) {
        levelWithStart(*asRead);
    } else {
        m_dates = m_journal.datesOf(m_ledger, m_dates);
        if (level) m_journal.reconcile(m_ledger, m_records, m_details, m_dates, false);
    }
    // One signal for the open, however many times it levelled the journal.
    m_journal.announceChange();
}

void DayDocument::levelWithStart(AsRead& asRead)
{
    // The record file as read, before the start's new day moved its lists:
    // its own day keeps its date and budget, and nothing it held is dropped.
    RecordDates dates = m_journal.datesOf(asRead.ledger, {});
    m_journal.reconcile(asRead.ledger, asRead.records, asRead.details, dates, false);
    if (asRead.ledger.RecordDate == m_ledger.RecordDate) {
        m_dates = dates;
        // Memory holds the record as read: the journal is level with it
        // already, and its details are those the reconcile gave.
        if (recordFileBytes(asRead.ledger, asRead.records) == recordFileBytes(m_ledger, m_records)) {
            m_details = asRead.details;
        } else {
            m_journal.reconcile(m_ledger, m_records, m_details, m_dates, false);
        }
        return;
    }
    m_dates = datesAfterNewDay(dates, asRead.ledger.RecordDate);
    // The lists moved back by one at the new day, and so did their details.
    for (std::size_t list = 1; list < m_details.size(); ++list) {
        const std::vector<EntryDetails>& read = asRead.details[list - 1];
        std::vector<EntryDetails>& known = m_details[list];
        for (std::size_t slot = 0; slot < known.size() && slot < read.size(); ++slot) {
            if (known[slot].added.empty() && known[slot].group.empty()) known[slot] = read[slot];
        }
    }
    // The start's new day may be one the journal holds already: its entries
    // come back into today's list, which is saved.
    if (takeHeldToday()) {
        emit changed(true);
        Save_Data();
        return;
    }
    m_journal.reconcile(m_ledger, m_records, m_details, m_dates, false);
}

void DayDocument::reconcileJournal() { m_journal.reconcile(m_ledger, m_records, m_details, m_dates); }

bool DayDocument::rebuildFromJournal()
{
    const std::optional<RebuildCause> cause = std::exchange(m_rebuildCause, std::nullopt);
    // A step taken on the new record since it was made is not written over.
    if (!cause || recordFileBytes(m_ledger, m_records) != m_startedAnew) return false;
    std::optional<RebuiltRecord> rebuilt = m_journal.rebuildRecord(m_today(), *cause);
    if (!rebuilt) return false;
    m_ledger = rebuilt->ledger;
    m_records = rebuilt->records;
    m_details = rebuilt->details;
    m_dates = rebuilt->dates;
    m_asRead.reset();
    m_edits.clear();
    emit changed(true);
    Save_Data();
    emit message(fromUtf8(rebuilt->message) % QStringLiteral("."), kDataFileOpenTitle);
    return true;
}

bool DayDocument::takeHeldToday()
{
    // Only a new day's list, which is empty: never one that holds a step.
    if (m_records.Today.Count != 0) return false;
    std::optional<HeldToday> held = m_journal.heldToday(m_ledger, m_dates);
    if (!held) return false;
    m_records.Today = held->list;
    m_details[0] = std::move(held->details);
    m_ledger.Budget = held->budget;
    m_ledger.TodayTotal = held->total;
    Get_Balance(m_ledger);
    return true;
}

Expected<void> DayDocument::Load_Data()
{
    const std::filesystem::path& folder = m_folder;
    if (m_file.writesRefused() || m_unsaved) {
        // The damaged file stays as it is, or holds less than memory: work
        // goes on with what memory holds, which the next save writes.
        if (isNewDay(m_ledger, m_today())) {
            New_Day();
            Save_Data();
        }
        return {};
    }
    if (!recordFileExists(folder)) {
        createRecordFile(RebuildCause::Missing);
        return {};
    }
    const std::string held = recordFileBytes(m_ledger, m_records);
    if (const auto read = readRecordFile(folder, m_ledger, m_records); !read) {
        const Fault& fault = read.error();
        const UserFile::Kept kept =
            m_file.keepDamaged(fault, fileStamp(m_now()), QStringLiteral("."),
                               QStringLiteral(" and not written over. Veltrano starts with a new record that is kept "
                                              "in memory only."));
        emit message(kept.text, kDataFileErrorTitle);
        if (kept.moved) {
            createRecordFile(RebuildCause::Damaged);
        } else {
            resetToNewFile(m_ledger, m_records, m_today());
            resetDetails();
        }
        return fault;
    }
    m_file.noteOnDisk();
    m_saved = recordFileBytes(m_ledger, m_records);
    // Other contents hold other entries, whose details and dates are not
    // known; the same contents keep theirs, which a new day then moves back.
    if (m_saved != held) {
        resetDetails();
        m_dates = {};
        if (!m_journalAsked) noteStartedAnew();
        levelAsRead();
    }
    if (isNewDay(m_ledger, m_today())) {
        New_Day();
        Save_Data();
    }
    return {};
}

Expected<void> DayDocument::readAgain()
{
    const std::string held = recordFileBytes(m_ledger, m_records);
    const Expected<void> loaded = Load_Data();
    // A record read anew from a file changed meanwhile is on show at once, and
    // its entries are not this run's steps.
    if (recordFileBytes(m_ledger, m_records) != held) {
        Get_Balance(m_ledger);
        Get_Averages(m_ledger);
        m_edits.clear();
        // The record file is the master of its days: a copy put back while
        // Veltrano runs is in the journal at once.
        if (!m_unsaved && !m_file.writesRefused()) reconcileJournal();
        emit changed(true);
    }
    return loaded;
}

void DayDocument::createRecordFile(RebuildCause cause)
{
    emit message(QStringLiteral("No Record Data File in home directory. A new Data File is created."),
                 kDataFileOpenTitle);
    resetToNewFile(m_ledger, m_records, m_today());
    resetDetails();
    m_dates = {};
    m_asRead.reset();
    m_edits.clear();
    // The journal makes it again: at once when it is open, before a save
    // could level the journal with the empty day, else as it opens.
    m_rebuildCause = cause;
    m_startedAnew = recordFileBytes(m_ledger, m_records);
    if (m_journal.isOpen() && rebuildFromJournal()) return;
    Save_Data();
    emit changed(true);
}

void DayDocument::noteStartedAnew()
{
    DayLedger fresh;
    DietRecords freshRecords;
    resetToNewFile(fresh, freshRecords, m_ledger.RecordDate);
    if (recordFileBytes(fresh, freshRecords) != m_saved) return;
    // A record file that holds only what a new one holds is made again from
    // the journal as it opens; the start's new day moves it on first.
    m_rebuildCause = RebuildCause::New;
}

void DayDocument::levelAsRead()
{
    if (!m_journal.isOpen()) {
        // Kept until the journal opens after the first window, which levels
        // the journal with it before the start's new day.
        if (!m_journalAsked) m_asRead = AsRead{m_ledger, m_records, m_details};
        return;
    }
    m_dates = m_journal.datesOf(m_ledger, {});
    m_journal.reconcile(m_ledger, m_records, m_details, m_dates);
}

void DayDocument::Save_Data()
{
    const Expected<void> written = writeRecord();
    if (written) return;
    // While a damaged file is kept in place, no later change is saved either;
    // while the folder cannot be written, none can be.
    QString outlook = QStringLiteral("Your figures are kept in memory and will be saved at the next change.");
    if (m_file.writesRefused()) {
        outlook = QStringLiteral("Your figures are kept in memory only, until Veltrano is started again.");
    } else if (!checkReplaceable(m_folder / kRecordFileName)) {
        outlook = QStringLiteral(
            "Your figures are kept in memory, but cannot be saved until the folder can be "
            "written again.");
    }
    emit message(fromUtf8(written.error().text) % QStringLiteral(".\n") % outlook, kDataFileErrorTitle);
}

Expected<void> DayDocument::writeRecord()
{
    // A copy put back while Veltrano runs is not written over: it is read
    // again, as a group click reads it, and its figures are shown. A step
    // memory held over it is dropped, and said so.
    if (!m_unsaved && !m_file.writesRefused() && m_file.changedOnDisk()) {
        const bool stepHeld = recordFileBytes(m_ledger, m_records) != m_saved;
        static_cast<void>(readAgain());  // a damaged file was told of, and is kept in place or aside
        if (stepHeld) {
            emit message(m_file.readAgainText(QStringLiteral("The last change made in Veltrano was not saved over it; "
                                                             "make it again if it is still wanted.")),
                         kDataFileErrorTitle);
        }
        return {};
    }
    m_unsaved = true;
    std::optional<QString> notSynced;
    if (m_file.writesRefused()) return m_file.write({}, notSynced);
    // Line 1 holds the day the figures belong to, not the clock's date: a
    // save after midnight must not pass the unfinished day off as the new one.
    const Expected<void> written =
        m_file.write([this] { return writeRecordFile(m_folder, m_ledger, m_records); }, notSynced);
    if (written) {
        m_unsaved = false;
        m_saved = recordFileBytes(m_ledger, m_records);
        reconcileJournal();
        if (notSynced) emit message(*notSynced, kDataFileErrorTitle);
        return {};
    }
    // A failed save of what the file holds already loses nothing: in a
    // folder that cannot be written, a step that changes no figure, or
    // Exit with nothing changed, is no failure to tell or to ask about.
    if (const Expected<std::string> held = readWholeFile(m_file.path());
        held && *held == recordFileBytes(m_ledger, m_records)) {
        m_unsaved = false;
        m_saved = *held;
        reconcileJournal();
        return {};
    }
    return written;
}

void DayDocument::New_Day()
{
    emit message(QStringLiteral("A New Day!!! Data File Updated."), kNewDayTitle);
    m_dates = datesAfterNewDay(m_dates, m_ledger.RecordDate);
    veltrano::New_Day(m_ledger, m_records, m_today());
    // The details move back with the lists.
    std::move_backward(m_details.begin(), m_details.end() - 1, m_details.end());
    m_details[0].clear();
    // A new day whose date the journal holds already (a copy of the record
    // file put back while Veltrano ran): that day's entries come back.
    takeHeldToday();
    // Today's steps are the previous day's now: none of them can be taken back.
    m_edits.clear();
    // The figures on show are the new day's at once, whatever started it.
    Get_Balance(m_ledger);
    emit changed(true);
}

void DayDocument::resetDetails()
{
    const DayList* const lists[] = {&m_records.Today, &m_records.Prev, &m_records.Prev2, &m_records.Prev3};
    for (std::size_t list = 0; list < m_details.size(); ++list) {
        m_details[list].assign(static_cast<std::size_t>(std::clamp<int>(lists[list]->Count, 0, kDayListSlots)), {});
    }
}

EntryDetails DayDocument::detailsNow(std::string group) const
{
    return {m_now().toString(QStringLiteral("HH:mm:ss")).toStdString(), std::move(group)};
}

}  // namespace veltrano
