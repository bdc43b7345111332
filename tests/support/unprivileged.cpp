/*
 * Runs checks in a forked child, so that dropping root rights there leaves the test process as it
 * was.
 */
#include "unprivileged.h"

#include <cstdlib>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::test {

bool trueInChild(const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    // _Exit skips the exit handlers and static destructors copied from the parent. Only the exit
    // status gets back.
    if (child == 0) std::_Exit(check() ? EXIT_SUCCESS : EXIT_FAILURE);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == EXIT_SUCCESS;
}

bool trueAsNobody(const std::function<bool()>& check)
{
    return trueInChild([&] {
        constexpr uid_t kNobody = 65534;
        // The user goes last: without root the groups could no longer be changed.
        return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
               ::setresuid(kNobody, kNobody, kNobody) == 0 && check();
    });
}

bool holdsForUnprivilegedUser(const std::function<bool()>& check)
{
    return ::geteuid() == 0 ? trueAsNobody(check) : check();
}

}  // namespace veltrano::test
