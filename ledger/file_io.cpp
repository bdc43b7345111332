#include "ledger/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporarySuffix = ".veltrano-tmp";

std::string errnoText(int error) { return std::strerror(error); }

Fault failure(std::string_view what, const fs::path& file, int error)
{
    return faultOf(std::string(what) + ' ' + file.string() + ": " + errnoText(error));
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Follows `target` through symbolic links to the file whose data they reach
// (which need not exist yet), so that replacing it leaves the links in place.
Expected<fs::path> resolveLinks(const fs::path& target)
{
    constexpr int kMaxLinks = 40;
    fs::path resolved = target;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return resolved;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(resolved, ec);
        if (ec) {
            return faultOf("cannot follow the link " + resolved.string() + ": " + ec.message());
        }
        resolved = link.is_absolute() ? link : folderOf(resolved) / link;
    }
    return failure("cannot follow the link", target, ELOOP);
}

// The start of the names of target's temporaries: ".record.dat.".
std::string temporaryPrefix(const fs::path& target) { return '.' + target.filename().string() + '.'; }

fs::path temporaryFor(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    return folderOf(target) / (temporaryPrefix(target) + std::to_string(::getpid()) + '-' + std::to_string(++counter) +
                               std::string(kTemporarySuffix));
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;  // no progress and no reason given
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

// A file system that cannot sync a folder says EINVAL; there is nothing more
// to do then.
Expected<void> syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure("cannot open the folder", folder, errno);
    }
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    ::close(fd);
    if (error != 0) {
        return failure("cannot flush the folder", folder, error);
    }
    return {};
}

Expected<Written> writeFileDurably(const fs::path& target, std::string_view bytes)
{
    const auto resolved = resolveLinks(target);
    if (!resolved) {
        return resolved.error();
    }
    const fs::path temporary = temporaryFor(*resolved);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failure("cannot write", target, errno);
    }
    // Every step is checked; the first that fails leaves the target as it was.
    const auto abandon = [&](int failedErrno, bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return failure("cannot write", target, failedErrno);
    };
    struct stat old {};
    if (::stat(resolved->c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        return abandon(errno, true);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        return abandon(errno, true);
    }
    if (::close(fd) != 0) {
        return abandon(errno, false);
    }
    if (::rename(temporary.c_str(), resolved->c_str()) != 0) {
        return abandon(errno, false);
    }
    // The new file is in place now, whatever the folder's sync says.
    Written written;
    if (auto synced = syncFolder(folderOf(*resolved)); !synced) {
        written.folderNotSynced = synced.error();
    }
    return written;
}

void removeStaleTemporaries(const fs::path& target)
{
    const auto resolved = resolveLinks(target);
    if (!resolved) {
        return;
    }
    const std::string prefix = temporaryPrefix(*resolved);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderOf(*resolved), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + kTemporarySuffix.size() && name.starts_with(prefix) &&
            name.ends_with(kTemporarySuffix) && entry.is_regular_file(ec)) {
            fs::remove(entry.path(), ec);
        }
    }
}

Expected<bool> renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    // Neither way replaces `to`: RENAME_NOREPLACE, or where the file system
    // lacks it, a new link and then the old name removed.
    int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
        moved = ::link(from.c_str(), to.c_str());
        if (moved == 0 && ::unlink(from.c_str()) != 0) {
            const int unlinkError = errno;
            ::unlink(to.c_str());
            errno = unlinkError;
            moved = -1;
        }
    }
    if (moved == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    return failure("cannot rename", from, errno);
}

Expected<std::string> readWholeFile(const fs::path& file)
{
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return faultOf(errnoText(errno));
    }
    const auto fail = [fd](std::string reason) {
        ::close(fd);
        return faultOf(std::move(reason));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return fail(errnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
    }
    // A buffer of the file's size and one byte more, grown only should the file
    // grow meanwhile: the read that fills it short shows the end.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errnoText(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ::close(fd);
    return bytes;
}

Expected<fs::path> keepFileAside(const fs::path& file, const std::string& name)
{
    const fs::path folder = file.parent_path();
    for (int n = 1;; ++n) {
        fs::path aside = folder / (n == 1 ? name : name + '-' + std::to_string(n));
        const auto moved = renameWithoutReplacing(file, aside);
        if (!moved) {
            return moved.error();
        }
        if (*moved) {
            // The move is done whatever the sync says; the next durable write
            // in the folder syncs it again and reports a failure then.
            (void)syncFolder(folder.empty() ? fs::path(".") : folder);
            return aside;
        }
    }
}

}  // namespace veltrano
