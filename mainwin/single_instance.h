#pragma once

#include <QLockFile>
#include <filesystem>

namespace veltrano {

// Keeps a second copy of Veltrano out of a work folder while this one runs
// there, so that two copies never save over each other's figures. The lock
// lies beside the folder's record file. A lock
// is taken over unless it names a running copy of Veltrano on this boot: one
// left by a crash or cut short by a power cut does not keep the user out.
class FolderLock final {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    Q_DISABLE_COPY_MOVE(FolderLock)

    // True when another running copy holds the folder: this copy must
    // then leave the folder's files alone.
    bool heldElsewhere() const { return m_heldElsewhere; }

    // The lock file, held or not (folderLockFile).
    const std::filesystem::path& file() const { return m_file; }

private:
    bool takeLock();

    std::filesystem::path m_file;
    QLockFile m_lock;
    bool m_heldElsewhere = false;
};

// The file that FolderLock holds in `folder`.
std::filesystem::path folderLockFile(const std::filesystem::path& folder);

// Tells the user that Veltrano already runs in the folder of `lockFile`,
// naming the lock; returns the exit status of the copy that was refused.
int refuseSecondCopy(const std::filesystem::path& lockFile);

}  // namespace veltrano
