/*
 * Mounts small or read-only file systems for tests, using Linux mount namespaces. The private
 * namespace has to be set up successfully before anything is mounted, or the mounts would reach
 * the rest of the system.
 */
#include "private_mounts.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace veltrano::test {

namespace fs = std::filesystem;

namespace {

void mountOrThrow(const char* source, const fs::path& target, const char* type, unsigned long flags,
                  const char* options)
{
    if (::mount(source, target.c_str(), type, flags, options) != 0) {
        throw std::runtime_error("cannot mount on " + target.string() + ": " + std::strerror(errno));
    }
}

}  // namespace

std::string privateMounts()
{
    // A static's initialiser runs once, so later calls return the first outcome, a failure
    // included.
    static const std::string why = []() -> std::string {
        if (::geteuid() != 0) {
            return "mounting a test file system needs root";
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("cannot make a private mount namespace: ") + std::strerror(errno);
        }
        // Mounts made from now on do not spread to the rest of the system.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        }
        return {};
    }();
    return why;
}

Mounted Mounted::smallDisk(const fs::path& folder, const std::string& size)
{
    mountOrThrow("tmpfs", folder, "tmpfs", 0, ("size=" + size).c_str());
    return Mounted(folder);
}

Mounted Mounted::readOnly(const fs::path& folder)
{
    mountOrThrow(folder.c_str(), folder, nullptr, MS_BIND, nullptr);
    // Owns the bind mount before the second step, so it is unmounted if that step throws.
    Mounted bound(folder);
    // A plain bind ignores the read-only flag; it takes a remount to set it.
    mountOrThrow(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    return bound;
}

Mounted::~Mounted()
{
    // A moved-from object has an empty folder and must not unmount what its successor holds.
    if (!m_folder.empty()) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
}

}  // namespace veltrano::test
