/*
 * Guards one user-owned file against being overwritten by mistake and words the messages about it.
 * Two pieces of state carry this: the bytes last seen on disk, which reveal an edit from outside,
 * and a reason text, which blocks writes while it is not empty. The owner parses the file and
 * calls noteOnDisk after a good read. Before a save it asks changedOnDisk, then passes its writer
 * to write, which does not repeat that check.
 */
#include "day/user_file.h"

#include <QDateTime>
#include <QStringBuilder>
#include <utility>

#include "text/text.h"

namespace veltrano {

// Fixed width, so names with this stamp sort by time, and without colons, which Windows does not
// allow in file names. Two calls within one second give the same stamp.
std::string fileStamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString(); }

UserFile::UserFile(std::filesystem::path path, QString what, Naming naming)
    : m_path(std::move(path)), m_what(std::move(what)), m_naming(naming)
{
}

void UserFile::clearLeftovers() const { removeStaleTemporaries(m_path); }

void UserFile::noteOnDisk()
{
    Expected<std::string> bytes = readWholeFile(m_path);
    // When the file cannot be read the note is emptied, and any readable file found later then
    // counts as changed.
    m_onDisk = bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

bool UserFile::changedOnDisk() const
{
    const Expected<std::string> bytes = readWholeFile(m_path);
    // Compares content, not times: a file saved again with the same bytes is unchanged, while one
    // added newline is a change. A file that cannot be read counts as unchanged.
    return bytes && (!m_onDisk || *bytes != *m_onDisk);
}

UserFile::Kept UserFile::keepDamaged(const Fault& fault, const std::string& stamp, const QString& movedTail,
                                     const QString& keptTail)
{
    const QString where =
        fault.line > 0 ? QStringLiteral("line %1: %2").arg(fault.line).arg(fromUtf8(fault.text)) : fromUtf8(fault.text);
    QString text = subject() % QStringLiteral(" is damaged (") % where % QStringLiteral(").\n");
    const Expected<std::filesystem::path> kept = keepFileAside(m_path, stamp);
    // Writes stay allowed after a move, as nothing is left at the path to lose.
    if (kept) return {text % keptAsText(*kept) % movedTail, true};
    const QString error = fromUtf8(kept.error().text);
    // Setting the reason is what turns writesRefused on; write later quotes it to the user.
    m_keepReason = QStringLiteral("it is damaged and could not be moved aside (") % error %
                   QStringLiteral("), so it is not written over");
    return {text % QStringLiteral("It could not be moved aside (") % error %
                QStringLiteral("), so it is left as it is") % keptTail,
            false};
}

Expected<QString> UserFile::keepAsideBeforeRewrite(const std::string& stamp)
{
    const Expected<std::filesystem::path> kept = keepFileAside(m_path, stamp);
    if (!kept) {
        return faultOf(
            toUtf8(notSavedText(QStringLiteral("it has lines that could not be read and could not be kept aside (") %
                                fromUtf8(kept.error().text) % QStringLiteral("), so it is not written over."))));
    }
    return QString(QStringLiteral(" The file as it was is kept as ") % pathText(*kept) % u'.');
}

// A refused file is turned away before the callback runs. `notSynced` is left untouched unless the
// folder sync failed, so callers pass it in empty.
Expected<void> UserFile::write(const std::function<Expected<Written>()>& write, std::optional<QString>& notSynced)
{
    if (writesRefused()) return faultOf(toUtf8(notSavedText(m_keepReason)));
    const Expected<Written> written = write();
    if (!written) return faultOf(toUtf8(notSavedText(fromUtf8(written.error().text))));
    // Must follow the write at once, or the next changedOnDisk would take Veltrano's own save for
    // an edit from outside.
    noteOnDisk();
    if (written->folderNotSynced) {
        const QString why = fromUtf8(written->folderNotSynced->text);
        // The two branches build different string expression types, so each is made a QString to
        // give the conditional one type.
        const QString saved = m_naming == Naming::YourFoods
                                  ? QString(QStringLiteral("Your foods were saved in ") % pathText(m_path) % u',')
                                  : QString(subject() % QStringLiteral(" was saved,"));
        notSynced = saved % QStringLiteral(" but its folder could not be synced (") % why %
                    QStringLiteral("), so the change may not survive a power cut.");
    }
    return {};
}

QString UserFile::notSavedText(const QString& reason) const
{
    if (m_naming == Naming::YourFoods) {
        return QStringLiteral("Your foods could not be saved in ") % pathText(m_path) % QStringLiteral(": ") % reason;
    }
    return subject() % QStringLiteral(" could not be saved: ") % reason;
}

QString UserFile::readAgainText(const QString& outcome) const
{
    const QString file = m_naming == Naming::YourFoods
                             ? QString(QStringLiteral("The file of your foods ") % pathText(m_path))
                             : subject();
    return file %
           QStringLiteral(
               " was changed on disk since Veltrano last read or wrote it, so it was read again and "
               "is shown as it is now. ") %
           outcome;
}

QString UserFile::subject() const { return QStringLiteral("The ") % m_what % u' ' % pathText(m_path); }

// Ends without a full stop, because the `movedTail` that keepDamaged appends begins with one.
QString UserFile::keptAsText(const std::filesystem::path& kept)
{
    return QStringLiteral("It was kept as ") % pathText(kept.filename()) % QStringLiteral(" in ") %
           pathText(kept.parent_path());
}

}  // namespace veltrano
