/*
 * Runs a command as a child process, collects its exit status and combined output, and builds on
 * that to run programs under strace. The strace probe goes through the same runner, so a missing
 * strace shows up as status 127, which the child returns when its exec fails.
 */
#include "run_program.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::test {

ProgramResult runProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    ProgramResult result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result.output = "cannot make a pipe";
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    // The output is read to its end before waitpid, since a child that fills the pipe blocks until
    // someone reads and would never exit.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    }
    return result;
}

std::vector<std::string> underStrace(const std::vector<std::string>& options, const std::vector<std::string>& program)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The added option comes last so that it wins over an earlier detect_leaks in the caller's
    // ASAN_OPTIONS; when that is unset, the value is just ":detect_leaks=0".
    std::vector<std::string> command = {"strace", "-f", "-E",
                                        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

std::string whyNoStrace()
{
    const ProgramResult probe = runProgram({"strace", "-f", "-o", "/dev/null", "true"});
    if (probe.exited && probe.status == 0) {
        return {};
    }
    if (probe.exited && probe.status == 127) {
        return "strace is not installed";
    }
    return "strace cannot trace here (ptrace not permitted?): " + probe.output;
}

}  // namespace veltrano::test
