#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/expected.h"

namespace veltrano {

// Every call into the operating system's files is made here.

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

// Makes renames and new names in `folder` lasting (fsync of the folder).
Expected<void> syncFolder(const std::filesystem::path& folder);

// Temporary files of WriteFileDurably carry a name that only it makes; this
// removes those a crash left behind next to `target`.
void removeStaleTemporaries(const std::filesystem::path& target);

// Renames `from` to `to` unless `to` exists, which is then never replaced:
// true when moved, false when `to` is taken.
Expected<bool> renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves `file` aside as `name` in its folder (a further -N when that name is
// taken), never over an earlier file, and syncs the folder as far as it can.
// Returns the new path.
Expected<std::filesystem::path> keepFileAside(const std::filesystem::path& file, const std::string& name);

// Reads a whole regular file; the fault's text is the reason alone ("No such
// file or directory", "it is a folder, not a file").
Expected<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace veltrano
