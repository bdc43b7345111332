#pragma once

#include <filesystem>
#include <string>

namespace veltrano::test {

// Gives this process a mount namespace of its own, once, so that what a test
// mounts is seen by no other process and goes away with it. Returns why that
// cannot be done here (not root, no namespaces), or empty when it is done.
std::string privateMounts();

// A mount in the private namespace, taken away again when it goes.
class Mounted final {
public:
    // A tmpfs of `size` (mount's size option, "64k") on `folder`.
    static Mounted smallDisk(const std::filesystem::path& folder, const std::string& size);
    // `folder` seen read-only at its own place.
    static Mounted readOnly(const std::filesystem::path& folder);

    Mounted(Mounted&& other) noexcept : m_folder(std::move(other.m_folder)) { other.m_folder.clear(); }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    Mounted& operator=(Mounted&&) = delete;
    ~Mounted();

private:
    explicit Mounted(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::filesystem::path m_folder;
};

}  // namespace veltrano::test
