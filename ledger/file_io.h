#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/expected.h"

namespace veltrano {

// Every call into the operating system's files is made here.

// Follows `target` through symbolic links to the file whose data they reach
// (which need not exist yet), so that replacing it leaves the links in place.
Expected<std::filesystem::path> resolveLinks(const std::filesystem::path& target);

// A durable write that put the new file in place. When the folder could not
// be synced after the rename, the fault says why: the new file is there, but
// a power cut may still undo the rename.
struct Written {
    std::optional<Fault> folderNotSynced;
};

// Replaces `target` with `bytes` so that a crash or a failure at any moment
// leaves either the old file or the new one, whole: the bytes go to a temporary
// file in the same folder, which is flushed and fsynced, renamed over the
// target, and the folder is fsynced. On failure the old file is untouched.
Expected<Written> writeFileDurably(const std::filesystem::path& target, std::string_view bytes);

// One file of writeFilesTogether: where it goes and what it holds.
struct FileBytes {
    std::filesystem::path target;
    std::string_view bytes;
};

// Replaces every target with its bytes, all of them or none: each is written
// to a temporary file in its folder, flushed and fsynced, as writeFileDurably
// does, and only once all are written are they put in place, an old file
// swapped with its temporary, so that one that cannot be put in place takes
// the ones before it back. On failure the fault names the file and ends
// "; the files were left as they were", and no temporary stays; where a file
// system can neither swap nor link two names, an old file replaced before the
// failure is named instead ("; FILE was replaced all the same"). Two names of
// one file (sameFile) are refused before anything is written.
Expected<Written> writeFilesTogether(const std::vector<FileBytes>& files);

// Whether `first` and `second` name one file: the same file (a hard link
// too), a link to it, or, where a name does not exist yet, the same place
// once its links are followed and its folder's path is made canonical.
bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second);

// Whether writeFileDurably could put a new `target` in place now: the folder
// that holds its data, reached through links, can be written. The fault says
// why not ("cannot write in FOLDER: Read-only file system").
Expected<void> checkReplaceable(const std::filesystem::path& target);

// Makes renames and new names in `folder` lasting (fsync of the folder).
Expected<void> syncFolder(const std::filesystem::path& folder);

// Temporary files of writeFileDurably carry a name that only it makes; this
// removes those a crash left behind next to `target`.
void removeStaleTemporaries(const std::filesystem::path& target);

// Renames `from` to `to` unless `to` exists, which is then never replaced:
// true when moved, false when `to` is taken.
Expected<bool> renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a damaged `file` aside in its folder as <name>.damaged-<stamp> (a
// further -N when that name is taken), never over an earlier one. Where
// `file` is a link, the file it leads to is moved aside in its folder, under
// its own name, and the link stays. Returns the new name.
Expected<std::filesystem::path> keepFileAside(const std::filesystem::path& file, const std::string& stamp);

// Reads a whole regular file; the fault's text is the reason alone ("No such
// file or directory", "it is a folder, not a file").
Expected<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace veltrano
