#pragma once

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Lets a vector grow without clearing what it grows by, for a read to fill.
template <typename T>
class UninitializedAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    using std::allocator<T>::allocator;

    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The bytes of a file read whole.
using FileBytes = std::vector<char, UninitializedAllocator<char>>;

inline std::string_view ViewOf(const FileBytes& bytes) { return {bytes.data(), bytes.size()}; }

// Reads a whole file; nullopt with the reason in `error` when it cannot be read.
std::optional<FileBytes> ReadWholeFile(const std::filesystem::path& file, std::string& error);

}  // namespace veltrano
