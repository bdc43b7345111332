#include "ledger/file_io.h"

#include <algorithm>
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

namespace {

// Writes `bytes` to a new temporary file beside `resolved`, with the mode of
// the file it replaces, flushed and fsynced; the fault names `target`. On
// failure no temporary stays.
Expected<fs::path> writeTemporary(const fs::path& resolved, const fs::path& target, std::string_view bytes)
{
    const fs::path temporary = temporaryFor(resolved);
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
    if (::stat(resolved.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        return abandon(errno, true);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        return abandon(errno, true);
    }
    if (::close(fd) != 0) {
        return abandon(errno, false);
    }
    return temporary;
}

}  // namespace

Expected<Written> writeFileDurably(const fs::path& target, std::string_view bytes)
{
    const auto resolved = resolveLinks(target);
    if (!resolved) {
        return resolved.error();
    }
    const auto temporary = writeTemporary(*resolved, target, bytes);
    if (!temporary) {
        return temporary.error();
    }
    if (::rename(temporary->c_str(), resolved->c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary->c_str());
        return failure("cannot write", target, error);
    }
    // The new file is in place now, whatever the folder's sync says.
    Written written;
    if (auto synced = syncFolder(folderOf(*resolved)); !synced) {
        written.folderNotSynced = synced.error();
    }
    return written;
}

namespace {

// How one file of writeFilesTogether was put in place, so that it can be taken back.
enum class Placed {
    Not,        // the target is as it was
    New,        // there was no target: the new file is removed again
    Exchanged,  // the old file now lies at the temporary's name: swapped back
    Replaced,   // renamed over the old file, which was linked aside first: put back
    ForGood,    // renamed over the old file, which could not be kept
};

struct Together {
    fs::path target;    // as given, for the messages
    fs::path resolved;  // the file the links reach
    fs::path temporary;
    fs::path kept;  // the old file's second name, when Replaced
    Placed placed = Placed::Not;
};

bool nameTaken(const fs::path& file)
{
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Puts `file`'s temporary in place; errno says why not.
bool putInPlace(Together& file)
{
    // A folder is never swapped away for a file.
    struct stat st {};
    if (::lstat(file.resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!nameTaken(file.resolved)) {
        if (::renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, file.resolved.c_str(), RENAME_NOREPLACE) == 0 ||
            (errno == EINVAL && ::rename(file.temporary.c_str(), file.resolved.c_str()) == 0)) {
            file.placed = Placed::New;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    if (::renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, file.resolved.c_str(), RENAME_EXCHANGE) == 0) {
        file.placed = Placed::Exchanged;
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // No swap on this file system: the old file keeps a second name until the end.
    const fs::path kept = temporaryFor(file.resolved);
    const bool linked = ::link(file.resolved.c_str(), kept.c_str()) == 0;
    if (::rename(file.temporary.c_str(), file.resolved.c_str()) != 0) {
        const int error = errno;
        if (linked) {
            ::unlink(kept.c_str());
        }
        errno = error;
        return false;
    }
    file.kept = linked ? kept : fs::path();
    file.placed = linked ? Placed::Replaced : Placed::ForGood;
    return true;
}

// Takes back what putInPlace did; false when the old file cannot be had again.
bool takeBack(Together& file)
{
    switch (file.placed) {
        case Placed::Not:
            return true;
        case Placed::New:
            return ::rename(file.resolved.c_str(), file.temporary.c_str()) == 0;
        case Placed::Exchanged:
            return ::renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, file.resolved.c_str(), RENAME_EXCHANGE) == 0;
        case Placed::Replaced:
            if (::rename(file.resolved.c_str(), file.temporary.c_str()) != 0) {
                return false;
            }
            return ::rename(file.kept.c_str(), file.resolved.c_str()) == 0;
        case Placed::ForGood:
            return false;
    }
    return false;
}

}  // namespace

Expected<Written> writeFilesTogether(const std::vector<FileBytes>& files)
{
    // One file given twice would be swapped with itself: its old bytes would be lost.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (sameFile(files[i].target, files[j].target)) {
                return faultOf(files[j].target.string() + " is given twice; the files were left as they were");
            }
        }
    }
    std::vector<Together> together;
    together.reserve(files.size());
    const auto clearUp = [&together] {
        for (const Together& file : together) {
            if (!file.temporary.empty()) {
                ::unlink(file.temporary.c_str());
            }
            if (!file.kept.empty()) {
                ::unlink(file.kept.c_str());
            }
        }
    };
    for (const FileBytes& file : files) {
        const auto resolved = resolveLinks(file.target);
        if (!resolved) {
            clearUp();
            return faultOf(resolved.error().text + "; the files were left as they were");
        }
        const auto temporary = writeTemporary(*resolved, file.target, file.bytes);
        if (!temporary) {
            clearUp();
            return faultOf(temporary.error().text + "; the files were left as they were");
        }
        together.push_back({file.target, *resolved, *temporary, {}, Placed::Not});
    }
    for (std::size_t i = 0; i < together.size(); ++i) {
        if (putInPlace(together[i])) {
            continue;
        }
        std::string text = failure("cannot write", together[i].target, errno).text;
        std::string lost;
        for (std::size_t back = i; back-- > 0;) {
            Together& placed = together[back];
            if (takeBack(placed)) {
                continue;
            }
            lost += (lost.empty() ? "" : ", ") + placed.target.string();
            // An old file that could not be put back keeps the name it has now.
            if (placed.placed == Placed::Exchanged) {
                lost += " (the old one is " + placed.temporary.string() + ')';
                placed.temporary.clear();
            } else if (placed.placed == Placed::Replaced) {
                lost += " (the old one is " + placed.kept.string() + ')';
                placed.kept.clear();
            }
        }
        clearUp();
        text += lost.empty() ? "; the files were left as they were" : "; " + lost + " was replaced all the same";
        return faultOf(std::move(text));
    }
    // Every file is in place: the old ones go, and the folders are synced.
    clearUp();
    Written written;
    std::vector<fs::path> synced;
    for (const Together& file : together) {
        const fs::path folder = folderOf(file.resolved);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) {
            continue;
        }
        synced.push_back(folder);
        if (auto done = syncFolder(folder); !done && !written.folderNotSynced) {
            written.folderNotSynced = done.error();
        }
    }
    return written;
}

Expected<void> checkReplaceable(const fs::path& target)
{
    const auto resolved = resolveLinks(target);
    if (!resolved) {
        return resolved.error();
    }
    // The temporary file and the rename need a folder that can be written.
    const fs::path folder = folderOf(*resolved);
    if (::access(folder.c_str(), W_OK) != 0) {
        return failure("cannot write in", folder, errno);
    }
    return {};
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

Expected<fs::path> keepFileAside(const fs::path& file, const std::string& stamp)
{
    // A file that is a link keeps leading where it did: the file it leads to
    // is moved aside in its own folder, and the new file is made there,
    // through the link, so that every folder linked to it still shares one.
    const auto target = resolveLinks(file);
    if (!target) {
        return target.error();
    }
    const fs::path where = target->parent_path().empty() ? fs::path(".") : target->parent_path();
    const std::string base = target->filename().string() + ".damaged-" + stamp;
    for (int n = 1;; ++n) {
        fs::path aside = target->parent_path() / (n == 1 ? base : base + '-' + std::to_string(n));
        const auto moved = renameWithoutReplacing(*target, aside);
        if (!moved) {
            return moved.error();
        }
        if (*moved) {
            // The move is done whatever the sync says; the next save of a new
            // file syncs the folder again and reports a failure then.
            (void)syncFolder(where);
            return aside;
        }
    }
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

bool sameFile(const fs::path& first, const fs::path& second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    // A name not made yet: where the links lead, in a folder made canonical.
    const auto place = [](const fs::path& file) {
        const auto resolved = resolveLinks(file);
        fs::path where = resolved ? *resolved : file;
        std::error_code ec;
        const fs::path absolute = fs::absolute(where, ec);
        if (!ec) {
            where = absolute;
        }
        const fs::path canonical = fs::weakly_canonical(where, ec);
        return (ec ? where : canonical).lexically_normal();
    };
    return place(first) == place(second);
}

}  // namespace veltrano
