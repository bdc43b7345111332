// Starts Veltrano's start-up executable and the floors' in turn, each as a new
// process, and prints the medians of their wall time (from just before the
// fork to the end of wait4), of their time to the first paint and of their
// peak RSS, as rows of the figures table: to FILE, or to standard output. The
// floors are the bare window and, when given, the window of the same controls
// without Veltrano's logic.
//
//     bench_startup [--runs=N] [--label=TEXT] [--figures=FILE]
//                   VELTRANO_EXE BARE_FLOOR_EXE [CONTROLS_FLOOR_EXE]

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/startup_runs.h"

namespace {

using namespace veltrano::bench;

constexpr std::string_view kProgram = "bench_startup";
constexpr double kTarget = 1.15;
constexpr double kControlsTarget = 1.05;

struct Sample {
    double wallNs = 0;
    double firstPaintNs = 0;
    double maxRssKiB = 0;
};

[[noreturn]] void fail(const std::string& what) { failStartup(kProgram, what); }

// One run of `executable`, which prints "first-paint-ns N" and exits with 0.
Sample run(const std::string& executable)
{
    const long long startNs = monotonicNs();
    const ChildRun child = runCaptured(kProgram, {executable, std::to_string(startNs)});
    const std::string& printed = child.printed;
    const int status = child.status;
    const rusage& usage = child.usage;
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

// The rows of Veltrano's samples against a floor's.
std::string rows(const std::vector<Sample>& veltrano, const std::vector<Sample>& floor, const std::string& against,
                 double target, const std::string& label)
{
    std::string text;
    const auto timeRow = [&](const std::string& figure, double Sample::*field) {
        const double v = median(veltrano, field);
        const double f = median(floor, field);
        text += figureRow(figure + against + label, durationText(v), durationText(f), v / f, target);
    };
    timeRow("Start-up to first paint", &Sample::firstPaintNs);
    timeRow("Start-up to exit", &Sample::wallNs);
    const double v = median(veltrano, &Sample::maxRssKiB);
    const double f = median(floor, &Sample::maxRssKiB);
    text += figureRow("Peak RSS" + against + label, sizeText(v), sizeText(f), v / f, kTarget);
    return text;
}

}  // namespace

int main(int argc, char* argv[])
{
    const StartupOptions options =
        parseStartupOptions(argc, argv, kProgram, 2, 3,
                            "usage: bench_startup [--runs=N] [--label=TEXT] [--figures=FILE] VELTRANO_EXE "
                            "BARE_FLOOR_EXE [CONTROLS_FLOOR_EXE]");

    // One run of each first fills the page cache; then they take turns, so that
    // a change of the machine's load touches all alike.
    std::vector<std::vector<Sample>> samples(options.executables.size());
    for (int i = -1; i < options.runs; ++i) {
        for (std::size_t p = 0; p < options.executables.size(); ++p) {
            const Sample sample = run(options.executables[p]);
            if (i >= 0) samples[p].push_back(sample);
        }
    }

    std::string text = rows(samples[0], samples[1], "", kTarget, options.label);
    if (samples.size() == 3)
        text += rows(samples[0], samples[2], ", against its controls", kControlsTarget, options.label);
    return writeFigures(options, kProgram, text);
}
