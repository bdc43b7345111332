/*
 * Forks a writer, lets it run for a set time, kills it with SIGKILL and only then drains the pipe
 * to learn the last number it reported.
 */
#include "killed_writer.h"

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::test {

Expected<Killed> killWhileWriting(const std::function<void(int report)>& write, int delayMicroseconds,
                                  std::uint32_t held)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return faultOf("the report pipe could not be made");
    const pid_t child = ::fork();
    if (child < 0) return faultOf("the writing child could not be made");
    if (child == 0) {
        ::close(report[0]);
        write(report[1]);
        std::_Exit(1);  // a writer that stops is a fault the parent sees
    }
    ::close(report[1]);
    ::usleep(static_cast<useconds_t>(delayMicroseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    Killed killed{child, held};
    // The pipe keeps what the child sent before it died. With both write ends closed, the read
    // returns 0 once it is drained: after 8 and 9, reported is 9.
    for (std::uint32_t seq = 0; ::read(report[0], &seq, sizeof seq) == sizeof seq;) killed.reported = seq;
    ::close(report[0]);
    if (!reaped || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        return faultOf("the writing child ended by itself");
    }
    return killed;
}

}  // namespace veltrano::test
