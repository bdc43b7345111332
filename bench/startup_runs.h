#pragma once

// What the start-up drivers share: their command line, the clock they time
// with, the medians of their runs and the file their rows go to.

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace veltrano::bench {

// CLOCK_MONOTONIC in nanoseconds.
inline long long monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A driver's command line: [--runs=N] [--label=TEXT] [--figures=FILE] EXECUTABLE...
struct StartupOptions {
    int runs = 20;
    std::string label;        // " (TEXT)", or empty without --label
    std::string figuresFile;  // empty: standard output
    std::vector<std::string> executables;
};

// Reads the command line of the driver `program`, which takes `least` to
// `most` executables; a wrong one ends the program with `usage`.
StartupOptions parseStartupOptions(int argc, char** argv, std::string_view program, std::size_t least, std::size_t most,
                                   std::string_view usage);

// Says "program: what" on standard error and ends the program with status 1.
[[noreturn]] void failStartup(std::string_view program, std::string_view what);

// Writes the figure rows to the options' file, or to standard output; returns
// the exit status.
int writeFigures(const StartupOptions& options, std::string_view program, std::string_view rows);

// A child's run: what it printed on standard output, its status as waitpid
// gives it, and its resource use.
struct ChildRun {
    std::string printed;
    int status = 0;
    rusage usage{};
};

// Runs `arguments` (the executable first) and reads back what it prints; a
// pipe, fork, read or wait that fails ends the driver `program` (failStartup).
ChildRun runCaptured(std::string_view program, std::vector<std::string> arguments);

// The value of one field of the samples that a share `q` (0 to 1) of them
// reach or stay under: 0.5 is the median (of an even count, the mean of the
// two middle ones), 0.9 the slowest tenth's edge.
template <typename Sample>
double quantile(const std::vector<Sample>& samples, double Sample::*field, double q)
{
    std::vector<double> values;
    values.reserve(samples.size());
    for (const Sample& sample : samples) values.push_back(sample.*field);
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

// The median of one field of the samples.
template <typename Sample>
double median(const std::vector<Sample>& samples, double Sample::*field)
{
    return quantile(samples, field, 0.5);
}

}  // namespace veltrano::bench
