#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ledger/expected.h"
#include "ledger/file_io.h"

class QDateTime;

namespace veltrano {

// A file the user owns in the work folder (record.dat, myfoods.txt,
// meals.txt), and every message about it, worded here alone. Veltrano reads
// it, keeps a damaged one aside under a stamped name, never writes over one
// it could not read or that changed on disk since it last read or wrote it,
// and writes it durably (ledger/file_io).
// "yyyyMMdd-HHmmss" of `now`, naming the files kept aside.
std::string fileStamp(const QDateTime& now);

class UserFile {
public:
    // How the messages name the file: "The record file P" and "The meals file
    // P" (`what` "record file", "meals file"), or "Your foods ... in P".
    enum class Naming { TheFile, YourFoods };

    UserFile(std::filesystem::path path, QString what, Naming naming = Naming::TheFile);

    const std::filesystem::path& path() const { return m_path; }

    // Start-up: removes the temporary files a cut-off save left beside it.
    void clearLeftovers() const;

    // Notes the file's bytes on disk now as those Veltrano last read or wrote.
    void noteOnDisk();
    // The file is on disk with bytes other than those Veltrano last read or
    // wrote: someone else put it there, and a save would write over it. A
    // file that is gone holds nothing to lose.
    bool changedOnDisk() const;

    // The file could not be read whole: moves it aside (keepFileAside) and
    // gives the message "The <what> P is damaged (...).\nIt was kept as ..."
    // followed by `movedTail`; when it cannot be moved, it is kept in place
    // (writesRefused) and the message ends "It could not be moved aside (E),
    // so it is left as it is" followed by `keptTail`.
    struct Kept {
        QString text;
        bool moved = false;
    };
    Kept keepDamaged(const Fault& fault, const std::string& stamp, const QString& movedTail, const QString& keptTail);
    // Moves the file aside as it is before a rewrite would lose the lines
    // that could not be read: gives the sentence that says where it went
    // (" The file as it was is kept as P."), or the fault that it could not
    // be moved, worded as notSavedText, in which case nothing is written.
    Expected<QString> keepAsideBeforeRewrite(const std::string& stamp);
    // The file is never written over in this run, for `reason` ("it could not
    // be read at start, so it is not written over").
    void refuseWrites(QString reason) { m_keepReason = std::move(reason); }
    bool writesRefused() const { return !m_keepReason.isEmpty(); }

    // Writes the file through `write` unless it is kept in place; notes what
    // it then holds. The fault's text is the sentence without its full stop:
    // "The <what> P could not be saved: <why>". `notSynced` is set to the
    // message of a save whose folder could not be synced.
    Expected<void> write(const std::function<Expected<Written>()>& write, std::optional<QString>& notSynced);

    // "The <what> P could not be saved: <reason>".
    QString notSavedText(const QString& reason) const;
    // The message of a file read again before a save because it changed on
    // disk; `outcome` says what became of the step.
    QString readAgainText(const QString& outcome) const;
    // "It was kept as NAME in FOLDER".
    static QString keptAsText(const std::filesystem::path& kept);

private:
    // "The <what> P".
    QString subject() const;

    std::filesystem::path m_path;
    QString m_what;
    Naming m_naming;
    // Set while the file is not to be written over in this run.
    QString m_keepReason;
    // The bytes last read or written; none before the first.
    std::optional<std::string> m_onDisk;
};

}  // namespace veltrano
