#pragma once

#include <functional>

namespace veltrano::test {

// Runs `check` in a child process, so that what it changes about the process
// ends with it; true when it returned true.
bool trueInChild(const std::function<bool()>& check);

// Runs `check` in a child process that has dropped to the user and group
// nobody, with no other groups; true when the drop succeeded and `check`
// returned true. Only root can drop so.
bool trueAsNobody(const std::function<bool()>& check);

// True when `check` holds for a user whom permission bits bind: this process,
// or, when it runs as root, a child process that has dropped to nobody.
bool holdsForUnprivilegedUser(const std::function<bool()>& check);

}  // namespace veltrano::test
