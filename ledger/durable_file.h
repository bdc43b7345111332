#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

// Replaces `target` with `bytes` so that a crash or a failure at any moment
// leaves either the old file or the new one, whole: the bytes go to a temporary
// file in the same folder, which is flushed and fsynced, renamed over the
// target, and the folder is fsynced. Returns the reason on failure, in which
// case the old file is untouched.
std::optional<std::string> WriteFileDurably(const std::filesystem::path& target, std::string_view bytes);

// Makes renames and new names in `folder` lasting (fsync of the folder).
// Returns the reason on failure.
std::optional<std::string> SyncFolder(const std::filesystem::path& folder);

// Temporary files of WriteFileDurably carry a name that only it makes; this
// removes those a crash left behind next to `target`.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Reads a whole file; nullopt with the reason in `error` when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& error);

}  // namespace veltrano
