/*
 * Runs the benchmarks and turns their wall times into the rows of the figures table. runFigures
 * gives the command line to Google Benchmark, runs the benchmarks through a FigureReporter and
 * then asks it for one row a figure. While they run, ReportRuns gathers times and errors in two
 * maps keyed by function name, so row has an answer only after the run.
 */
#include "bench/figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>

#include "bench/bench_support.h"

namespace veltrano::bench {

namespace {

// The console report, and the median wall time of each benchmark (or its one
// run, when it ran once).
class FigureReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The bare function name, without suffixes such as "/real_time", so that a Figure can
            // name its benchmark just as the function is called.
            const std::string& name = run.run_name.function_name;
            if (run.error_occurred) {
                m_errors[name] = run.error_message;
            } else if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                // A median comes after the repetitions it sums up, so it wins.
                m_nanoseconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            }
        }
    }

    // The figure's row; empty when its benchmarks did not run.
    std::string row(const Figure& figure) const
    {
        // Gives a time, "error: ..." or, for a benchmark that did not run, nothing. An error wins
        // over a time, and only a time sets nanoseconds, so the others leave it at 0.
        const auto cell = [this](const std::string& name, double& nanoseconds) -> std::string {
            if (const auto error = m_errors.find(name); error != m_errors.end()) return "error: " + error->second;
            const auto found = m_nanoseconds.find(name);
            if (found == m_nanoseconds.end()) return {};
            nanoseconds = found->second;
            return durationText(nanoseconds);
        };
        double veltrano = 0;
        const std::string veltranoText = cell(figure.veltrano, veltrano);
        // Without Veltrano's side there is no row; a floor that did not run only shows as "-".
        if (veltranoText.empty()) return {};
        double floor = 0;
        const std::string floorText = figure.floor.empty() ? std::string() : cell(figure.floor, floor);
        // 0 when either side has no time, which also avoids a division by zero; figureRow shows it
        // as "-".
        const double ratio = veltrano > 0 && floor > 0 ? veltrano / floor : 0;
        const std::string_view shownFloor = floorText.empty() ? std::string_view("-") : std::string_view(floorText);
        if (!figure.targetText.empty())
            return figureRow(figure.name, veltranoText, shownFloor, ratio, figure.targetText);
        return figureRow(figure.name, veltranoText, shownFloor, ratio, figure.target);
    }

private:
    std::map<std::string, double> m_nanoseconds;
    std::map<std::string, std::string> m_errors;
};

}  // namespace

int runFigures(int argc, char** argv, const std::vector<Figure>& figures)
{
    // Without a filter every figure's benchmark runs: one that does not is a
    // figure naming a benchmark that no longer exists.
    bool filtered = false;
    // Must come before Initialize, which takes the flags it knows out of argv.
    for (int i = 1; i < argc; ++i) filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    constexpr std::string_view kFiguresFlag = "--figures=";
    std::string figuresFile;
    // What Initialize left is either --figures= or a mistake. The last --figures= counts, and an
    // empty name means standard output.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(kFiguresFlag)) {
            std::cerr << argv[0] << ": unknown argument " << argument << '\n';
            return 2;
        }
        figuresFile = argument.substr(kFiguresFlag.size());
    }

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::ofstream file;
    if (!figuresFile.empty()) {
        file.open(figuresFile);
        if (!file) {
            std::cerr << argv[0] << ": cannot write " << figuresFile << '\n';
            return 1;
        }
    }
    std::ostream& out = figuresFile.empty() ? std::cout : file;
    int status = 0;
    for (const Figure& figure : figures) {
        const std::string row = reporter.row(figure);
        // With a filter, missing figures are expected and their empty rows write nothing.
        if (row.empty() && !filtered) {
            std::cerr << argv[0] << ": no benchmark " << figure.veltrano << " ran for \"" << figure.name << "\"\n";
            status = 1;
        }
        out << row;
    }
    out.flush();
    // Asked after the flush, so that a full disk, say, turns into status 1.
    return out ? status : 1;
}

}  // namespace veltrano::bench
