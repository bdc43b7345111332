#pragma once

#include <string>
#include <vector>

namespace veltrano::test {

struct ProgramResult {
    bool exited = false;  // false when it was killed by a signal or could not start
    int status = 0;       // the exit status when it exited
    std::string output;   // its standard output and standard error
};

// Runs a program found on PATH (or by its path) with no standard input and
// waits for it.
ProgramResult runProgram(const std::vector<std::string>& argv);

// The command that runs `program` under `strace -f` with `options`.
// LeakSanitizer cannot work under ptrace, so a sanitizer build's leak check is
// left off in the traced program; its untraced runs still have it.
std::vector<std::string> underStrace(const std::vector<std::string>& options, const std::vector<std::string>& program);

// Why strace cannot trace a program here, or empty when it can.
std::string whyNoStrace();

}  // namespace veltrano::test
