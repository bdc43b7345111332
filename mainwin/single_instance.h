#pragma once

#include <QLockFile>
#include <filesystem>

namespace veltrano {

// Keeps a second copy of Veltrano away from a record file while this one runs
// on it, so that two copies never save over each other's figures. The lock
// lies beside the file where the folder's record.dat leads when it is a link,
// so that two folders whose record.dat lead to one file share one lock. A
// lock is taken over unless it names a running copy of Veltrano on this boot:
// one left by a crash or cut short by a power cut does not keep the user out.
class FolderLock final {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    Q_DISABLE_COPY_MOVE(FolderLock)

    // True when another running copy holds the record file: this copy must
    // then leave the folder's files alone.
    bool heldElsewhere() const { return m_heldElsewhere; }

    // The lock file, held or not (folderLockFile).
    const std::filesystem::path& file() const { return m_file; }

private:
    bool takeLock();
    // Removes the guard file (record.dat.lock.rmlock) that a copy cut off
    // while taking over a lock left behind.
    void clearCutGuard();
    bool makeLock();

    std::filesystem::path m_file;
    // The lock this copy made itself, open; -1 when it has none of its own.
    int m_handle = -1;
    // Judges and takes over a lock that lies already; holds it when it took it.
    QLockFile m_lock;
    bool m_heldElsewhere = false;
};

// The file that FolderLock holds for `folder`: the name of the file that
// folder/record.dat is or leads to, with ".lock" added, in that file's folder.
std::filesystem::path folderLockFile(const std::filesystem::path& folder);

// Tells the user, in a message box and on standard error, that Veltrano
// already runs on the record file that `lockFile` guards, naming its folder
// and the lock; returns the exit status of the copy that was refused.
int refuseSecondCopy(const std::filesystem::path& lockFile);

}  // namespace veltrano
