#include "day/day_model.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ui/text.h"
#include "ui/titles.h"

namespace veltrano {

DayModel::DayModel(std::filesystem::path folder, std::function<Date()> today, std::function<QDateTime()> now,
                   QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_today(std::move(today)), m_now(std::move(now))
{
}

Expected<void> DayModel::open()
{
    const std::filesystem::path file = m_folder / kRecordFileName;
    removeStaleTemporaries(file);
    // Said once, before anything is read: in a folder that cannot be written
    // no change of this run can be kept.
    if (const Expected<void> replaceable = checkReplaceable(file); !replaceable) {
        emit message(QStringLiteral("The record file ") % pathText(file) % QStringLiteral(" cannot be saved (") %
                         fromUtf8(replaceable.error().text) %
                         QStringLiteral(").\nVeltrano starts, but the changes you make are kept in memory only and "
                                        "are lost when it ends."),
                     kDataFileErrorTitle);
        m_journalFailing = true;
    }
    const Expected<void> loaded = Load_Data();
    Get_Balance(m_ledger);
    Get_Averages(m_ledger);
    readOwnFoods();
    readMealsFile();
    return loaded;
}

Expected<void> DayModel::Load_Data()
{
    const std::filesystem::path& folder = m_folder;
    if (!m_keepFileReason.isEmpty() || m_unsaved) {
        // The damaged file stays as it is, or holds less than memory: work
        // goes on with what memory holds, which the next save writes.
        if (isNewDay(m_ledger, m_today())) {
            New_Day();
            Save_Data();
        }
        return {};
    }
    if (!recordFileExists(folder)) {
        createRecordFile();
        return {};
    }
    const std::string held = recordFileBytes(m_ledger, m_records);
    if (const auto read = readRecordFile(folder, m_ledger, m_records); !read) {
        const Fault& fault = read.error();
        QString text = damagedText(QStringLiteral("record file"), folder / kRecordFileName, fault);
        const auto kept = keepDamagedAside(folder, stamp());
        if (kept) {
            text += keptAsText(*kept) % QStringLiteral(".");
            emit message(text, kDataFileErrorTitle);
            createRecordFile();
        } else {
            const QString error = QString::fromStdString(kept.error().text);
            m_keepFileReason = QStringLiteral("it is damaged and could not be moved aside (") % error %
                               QStringLiteral("), so it is not written over");
            text += QStringLiteral("It could not be moved aside (") % error %
                    QStringLiteral(
                        "), so it is left as it is and not written over. Veltrano starts with a new "
                        "record that is kept in memory only.");
            emit message(text, kDataFileErrorTitle);
            resetToNewFile(m_ledger, m_records, m_today());
            resetDetails();
        }
        return fault;
    }
    // Other contents hold other entries, whose details are not known; the
    // same contents keep theirs, which a new day then moves back.
    if (recordFileBytes(m_ledger, m_records) != held) resetDetails();
    if (isNewDay(m_ledger, m_today())) {
        New_Day();
        Save_Data();
    }
    return {};
}

std::string DayModel::stamp() const { return m_now().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString(); }

QString DayModel::damagedText(const QString& what, const std::filesystem::path& file, const Fault& fault)
{
    const QString where =
        fault.line > 0 ? QStringLiteral("line %1: %2").arg(fault.line).arg(fromUtf8(fault.text)) : fromUtf8(fault.text);
    return QStringLiteral("The ") % what % u' ' % pathText(file) % QStringLiteral(" is damaged (") % where %
           QStringLiteral(").\n");
}

QString DayModel::keptAsText(const std::filesystem::path& kept)
{
    return QStringLiteral("It was kept as ") % pathText(kept.filename()) % QStringLiteral(" in ") %
           pathText(kept.parent_path());
}

Expected<void> DayModel::readAgain()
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
        if (!m_unsaved && m_keepFileReason.isEmpty()) reconcileJournal();
        emit changed();
        emit recordsChanged();
    }
    return loaded;
}

void DayModel::createRecordFile()
{
    emit message(QStringLiteral("No Record Data File in home directory. A new Data File is created."),
                 kDataFileOpenTitle);
    resetToNewFile(m_ledger, m_records, m_today());
    resetDetails();
    m_edits.clear();
    Save_Data();
    emit recordsChanged();
}

void DayModel::Save_Data()
{
    const Expected<void> written = writeRecord();
    if (written) return;
    // While a damaged file is kept in place, no later change is saved either;
    // while the folder cannot be written, none can be.
    QString outlook = QStringLiteral("Your figures are kept in memory and will be saved at the next change.");
    if (!m_keepFileReason.isEmpty()) {
        outlook = QStringLiteral("Your figures are kept in memory only, until Veltrano is started again.");
    } else if (!checkReplaceable(m_folder / kRecordFileName)) {
        outlook = QStringLiteral(
            "Your figures are kept in memory, but cannot be saved until the folder can be "
            "written again.");
    }
    emit message(fromUtf8(written.error().text) % QStringLiteral(".\n") % outlook, kDataFileErrorTitle);
}

Expected<void> DayModel::writeRecord()
{
    const std::filesystem::path file = m_folder / kRecordFileName;
    QString reason = m_keepFileReason;
    m_unsaved = true;
    if (reason.isEmpty()) {
        // Line 1 holds the day the figures belong to, not the clock's date: a
        // save after midnight must not pass the unfinished day off as the new one.
        const Expected<Written> written = writeRecordFile(m_folder, m_ledger, m_records);
        if (written) {
            m_unsaved = false;
            reconcileJournal();
            if (written->folderNotSynced) {
                emit message(QStringLiteral("The record file ") % pathText(file) %
                                 QStringLiteral(" was saved, but its folder could not be synced (") %
                                 QString::fromStdString(written->folderNotSynced->text) %
                                 QStringLiteral("), so the change may not survive a power cut."),
                             kDataFileErrorTitle);
            }
            return {};
        }
        // A failed save of what the file holds already loses nothing: in a
        // folder that cannot be written, a step that changes no figure, or
        // Exit with nothing changed, is no failure to tell or to ask about.
        if (const Expected<std::string> held = readWholeFile(file);
            held && *held == recordFileBytes(m_ledger, m_records)) {
            m_unsaved = false;
            reconcileJournal();
            return {};
        }
        reason = QString::fromStdString(written.error().text);
    }
    return faultOf(
        toUtf8(QStringLiteral("The record file ") % pathText(file) % QStringLiteral(" could not be saved: ") % reason));
}

void DayModel::New_Day()
{
    emit message(QStringLiteral("A New Day!!! Data File Updated."), kNewDayTitle);
    veltrano::New_Day(m_ledger, m_records, m_today());
    // The details move back with the lists.
    std::move_backward(m_details.begin(), m_details.end() - 1, m_details.end());
    m_details[0].clear();
    // Today's steps are the previous day's now: none of them can be taken back.
    m_edits.clear();
    // The figures on show are the new day's at once, whatever started it.
    Get_Balance(m_ledger);
    emit changed();
    emit recordsChanged();
}

void DayModel::resetDetails()
{
    const DayList* const lists[] = {&m_records.Today, &m_records.Prev, &m_records.Prev2, &m_records.Prev3};
    for (std::size_t list = 0; list < m_details.size(); ++list) {
        m_details[list].assign(static_cast<std::size_t>(std::clamp<int>(lists[list]->Count, 0, kDayListSlots)), {});
    }
}

EntryDetails DayModel::detailsNow(std::string group) const
{
    return {m_now().toString(QStringLiteral("HH:mm:ss")).toStdString(), std::move(group)};
}

}  // namespace veltrano
