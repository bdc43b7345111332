#include "mainwin/single_instance.h"

#include <QMessageBox>

#include "ledger/record_file.h"
#include "ui/titles.h"

namespace veltrano {

std::filesystem::path folderLockFile(const std::filesystem::path& folder)
{
    return folder / (std::string(kRecordFileName) + ".lock");
}

FolderLock::FolderLock(const std::filesystem::path& folder)
    : m_lock(QString::fromStdString(folderLockFile(folder).string()))
{
    // A lock is stale only when the copy that took it has ended, however long
    // that copy has been running.
    m_lock.setStaleLockTime(0);
    // A folder where no lock can be made (read-only, full) lets no copy save
    // anything either; only a lock held by a running copy turns this one away.
    m_heldElsewhere = !m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError;
}

int refuseSecondCopy(const std::filesystem::path& folder)
{
    QMessageBox box(QMessageBox::NoIcon, kMainTitle,
                    QStringLiteral("Veltrano is already running in %1. Use the copy that is open there; this one "
                                   "ends without touching any file.")
                        .arg(QString::fromStdString(folder.string())),
                    QMessageBox::Ok);
    box.exec();
    return 1;
}

}  // namespace veltrano
