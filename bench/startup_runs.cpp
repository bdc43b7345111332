/*
 * Parses a driver's arguments, runs a child with its standard output captured, and delivers the
 * finished rows. Bad options and failed system calls in the parent end the process through
 * failStartup, so callers need no error paths for them. How the child itself ended is left in
 * ChildRun::status for the caller to judge.
 */
#include "bench/startup_runs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::bench {

StartupOptions parseStartupOptions(int argc, char** argv, std::string_view program, std::size_t least, std::size_t most,
                                   std::string_view usage)
{
    StartupOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--runs=")) {
            const std::string_view number = argument.substr(7);
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), options.runs);
            // The end check rejects trailing text: "12x" parses as 12 but stops at the x. An empty
            // number is an error too.
            if (error != std::errc() || end != number.data() + number.size() || options.runs < 1) {
                failStartup(program, "--runs takes a number of runs, at least 1");
            }
        } else if (argument.starts_with("--label=")) {
            // The leading space lets drivers append the label straight to a figure's name:
            // "--label=new" becomes " (new)".
            options.label = " (" + std::string(argument.substr(8)) + ")";
        } else if (argument.starts_with("--figures=")) {
            options.figuresFile = argument.substr(10);
        } else {
            options.executables.emplace_back(argument);
        }
    }
    if (options.executables.size() < least || options.executables.size() > most) failStartup(program, usage);
    return options;
}

void failStartup(std::string_view program, std::string_view what)
{
    std::cerr << program << ": " << what << '\n';
    std::exit(1);
}

int writeFigures(const StartupOptions& options, std::string_view program, std::string_view rows)
{
    if (options.figuresFile.empty()) {
        std::cout << rows;
        // Flushing first brings a failed write to light while it can still become the exit status.
        return std::cout.flush() ? 0 : 1;
    }
    std::ofstream file(options.figuresFile);
    file << rows;
    if (!file.flush()) failStartup(program, "cannot write " + options.figuresFile);
    return 0;
}

ChildRun runCaptured(std::string_view program, std::vector<std::string> arguments)
{
    int out[2];
    if (::pipe(out) != 0) failStartup(program, std::string("cannot make a pipe: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) failStartup(program, std::string("cannot fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // The pointers refer into `arguments`, which must stay unchanged until execv; the list has
        // to end in a null pointer.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails; the parent then sees exit status 127.
        std::perror(argv[0]);
        ::_exit(127);
    }
    ::close(out[1]);
    ChildRun run;
    char buffer[512];
    // Reads to end of file before waiting: a child that fills the pipe would block forever if the
    // parent waited first. End of file comes only once every write end is closed, the parent's own
    // included.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failStartup(program, std::string("cannot read the child's output: ") + std::strerror(errno));
        run.printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    while (::wait4(pid, &run.status, 0, &run.usage) != pid) {
        if (errno != EINTR) failStartup(program, std::string("wait4: ") + std::strerror(errno));
    }
    return run;
}

}  // namespace veltrano::bench
