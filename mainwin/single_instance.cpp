#include "mainwin/single_instance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "text/titles.h"

namespace veltrano {

namespace fs = std::filesystem;

namespace {

QString qPath(const fs::path& path) { return QString::fromStdString(path.string()); }

// Whether `lockFile` holds the five whole lines that QLockFile writes: the
// process id, the program's file name, the host name, the machine's id and the
// boot's id. QLockFile itself takes over a whole lock whose process has ended,
// runs another program or ran before this boot; but with no stale time it keeps
// forever a lock it cannot read (made but never written, cut by a power cut,
// garbage), and it reads a line cut short as whole. Such a lock names no
// running copy. Taking one over never rests on this reading alone:
// QLockFile removes no lock that a running copy still has open.
bool isWholeLock(const fs::path& lockFile)
{
    const auto bytes = readWholeFile(lockFile);
    if (!bytes) {
        return false;
    }
    constexpr int kLines = 5;
    std::string_view rest = *bytes;
    const std::string_view pid = rest.substr(0, rest.find('\n'));
    long long value = 0;
    const auto [end, error] = std::from_chars(pid.begin(), pid.end(), value);
    if (error != std::errc{} || end != pid.end() || value <= 0) {
        return false;
    }
    for (int line = 0; line < kLines; ++line) {
        const std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(lineEnd + 1);
    }
    return true;
}

// The lock's five lines, as QLockFile writes them.
QByteArray lockLines()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

}  // namespace

fs::path folderLockFile(const fs::path& folder)
{
    const fs::path record = folder / kRecordFileName;
    const auto resolved = resolveLinks(record);
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(resolved ? *resolved : record, ec);
    return (ec ? record : file).string() + ".lock";
}

FolderLock::FolderLock(const fs::path& folder) : m_file(folderLockFile(folder)), m_lock(qPath(m_file))
{
    // A lock is stale only when no running copy holds it, however long that
    // copy has been running.
    m_lock.setStaleLockTime(0);
    m_heldElsewhere = !takeLock();
    if (!m_heldElsewhere && (m_handle >= 0 || m_lock.isLocked())) clearCutGuard();
}

void FolderLock::clearCutGuard()
{
    // QLockFile's guard outlives a copy cut off while it held it. With the
    // lock held here no copy removes a lock now, so a guard QLockFile takes
    // over (its copy has ended, or it cannot be read and is older than half a
    // minute) is let go of, which removes it; one that a starting copy holds
    // this moment stays.
    QLockFile guard(qPath(m_file) + QStringLiteral(".rmlock"));
    if (guard.tryLock(0)) guard.unlock();
}

FolderLock::~FolderLock()
{
    if (m_handle >= 0) {
        ::unlink(m_file.c_str());
        ::close(m_handle);
    }
}

// Makes the lock where none lies, as QLockFile makes it (the exclusive create,
// its two native locks on the open file, its five lines), so that a copy
// locking with QLockFile sees it as its own, but without QLockFile's flush to
// disk: that flush waits on the disk before the window maps, and a lock lost
// to a power cut names no running copy anyway (a lock cut short or missing is
// taken over). False where a lock lies already or none can be made here.
bool FolderLock::makeLock()
{
    const int handle = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0) {
        return false;
    }
    // Where the file system has no such locks, the exclusive create alone
    // keeps other copies out, as with QLockFile.
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ::fcntl(handle, F_SETLK, &whole);
    }
    const QByteArray lines = lockLines();
    qsizetype written = 0;
    while (written < lines.size()) {
        const ssize_t n =
            ::write(handle, lines.constData() + written, static_cast<std::size_t>(lines.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::unlink(m_file.c_str());
            ::close(handle);
            return false;
        }
        written += n;
    }
    m_handle = handle;
    return true;
}

// True when this copy may go on.
bool FolderLock::takeLock()
{
    if (makeLock() || m_lock.tryLock(0)) {
        return true;
    }
    // A folder where no lock can be made (read-only, full) lets no copy save
    // anything either; only a lock held by a running copy turns this one away.
    if (m_lock.error() != QLockFile::LockFailedError) {
        return true;
    }
    // QLockFile's own guard, so that two copies starting at once never remove
    // the lock that one of them has just made. A guard left by a power cut is
    // stale after QLockFile's usual half a minute.
    QLockFile guard(qPath(m_file) + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0) || isWholeLock(m_file)) {
        return false;
    }
    return m_lock.removeStaleLockFile() && m_lock.tryLock(0);
}

int refuseSecondCopy(const fs::path& lockFile)
{
    const QString text = QStringLiteral(
                             "Veltrano is already running in %1. Use the copy that is open there; this one ends "
                             "without touching any file.\n\nThe open copy holds the lock %2.")
                             .arg(qPath(lockFile.parent_path()), qPath(lockFile));
    // Said in the terminal too, for a start from one, as the command line's
    // refusals are.
    std::fprintf(stderr, "veltrano: %s\n", qPrintable(text));
    QMessageBox box(QMessageBox::NoIcon, kMainTitle, text, QMessageBox::Ok);
    box.exec();
    return 1;
}

}  // namespace veltrano
