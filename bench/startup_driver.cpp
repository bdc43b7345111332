// Starts Veltrano's start-up executable and the bare window's in turn, each
// as a new process, and prints the medians of their wall time (from just
// before the fork to the end of wait4), of their time to the first paint and
// of their peak RSS, as rows of the figures table: to FILE, or to standard
// output.
//
//     bench_startup [--runs=N] [--label=TEXT] [--figures=FILE] VELTRANO_EXE FLOOR_EXE

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_support.h"

namespace {

using veltrano::bench::DurationText;
using veltrano::bench::FigureRow;
using veltrano::bench::SizeText;

constexpr double kTarget = 1.15;

struct Sample {
    double wallNs = 0;
    double firstPaintNs = 0;
    double maxRssKiB = 0;
};

long long monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void fail(const std::string& what)
{
    std::cerr << "bench_startup: " << what << '\n';
    std::exit(1);
}

// One run of `executable`, which prints "first-paint-ns N" and exits with 0.
Sample run(const std::string& executable)
{
    int out[2];
    if (::pipe(out) != 0) fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    const long long startNs = monotonicNs();
    std::string start = std::to_string(startNs);
    const pid_t pid = ::fork();
    if (pid < 0) fail(std::string("cannot fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::string program = executable;
        char* const argv[] = {program.data(), start.data(), nullptr};
        ::execv(argv[0], argv);
        std::perror(argv[0]);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(std::string("cannot read the child's output: ") + std::strerror(errno));
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) fail(std::string("wait4: ") + std::strerror(errno));
    Sample sample;
    sample.wallNs = static_cast<double>(monotonicNs() - startNs);
    sample.maxRssKiB = static_cast<double>(usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(executable + " failed");

    constexpr std::string_view kKey = "first-paint-ns ";
    const std::size_t at = printed.find(kKey);
    long long firstPaintNs = 0;
    if (at == std::string::npos ||
        std::from_chars(printed.data() + at + kKey.size(), printed.data() + printed.size(), firstPaintNs).ec !=
            std::errc()) {
        fail(executable + " did not say when it first painted");
    }
    sample.firstPaintNs = static_cast<double>(firstPaintNs);
    return sample;
}

double median(std::vector<Sample>& samples, double Sample::*field)
{
    std::sort(samples.begin(), samples.end(),
              [field](const Sample& a, const Sample& b) { return a.*field < b.*field; });
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2].*field : (samples[n / 2 - 1].*field + samples[n / 2].*field) / 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    int runs = 20;
    std::string label;
    std::string figuresFile;
    std::vector<std::string> executables;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--runs=")) {
            const std::string_view number = argument.substr(7);
            if (std::from_chars(number.data(), number.data() + number.size(), runs).ec != std::errc() || runs < 1) {
                fail("--runs takes a number of runs, at least 1");
            }
        } else if (argument.starts_with("--label=")) {
            label = " (" + std::string(argument.substr(8)) + ")";
        } else if (argument.starts_with("--figures=")) {
            figuresFile = argument.substr(10);
        } else {
            executables.emplace_back(argument);
        }
    }
    if (executables.size() != 2) {
        fail("usage: bench_startup [--runs=N] [--label=TEXT] [--figures=FILE] VELTRANO_EXE FLOOR_EXE");
    }

    // One run of each first fills the page cache; then they take turns, so that
    // a change of the machine's load touches both alike.
    run(executables[0]);
    run(executables[1]);
    std::vector<Sample> veltrano;
    std::vector<Sample> floor;
    for (int i = 0; i < runs; ++i) {
        veltrano.push_back(run(executables[0]));
        floor.push_back(run(executables[1]));
    }

    std::ofstream file;
    if (!figuresFile.empty()) {
        file.open(figuresFile);
        if (!file) fail("cannot write " + figuresFile);
    }
    std::ostream& out = figuresFile.empty() ? std::cout : file;
    const auto timeRow = [&](const std::string& figure, double Sample::*field) {
        const double v = median(veltrano, field);
        const double f = median(floor, field);
        out << FigureRow(figure + label, DurationText(v), DurationText(f), v / f, kTarget);
    };
    timeRow("Start-up to first paint", &Sample::firstPaintNs);
    timeRow("Start-up to exit", &Sample::wallNs);
    const double v = median(veltrano, &Sample::maxRssKiB);
    const double f = median(floor, &Sample::maxRssKiB);
    out << FigureRow("Peak RSS" + label, SizeText(v), SizeText(f), v / f, kTarget);
    return out.flush() ? 0 : 1;
}
