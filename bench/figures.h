#pragma once

// The figures table of the in-process benchmarks: each figure of Veltrano's
// beside the floor it could at best reach, both medians of the same run.

#include <string>
#include <vector>

namespace veltrano::bench {

struct Figure {
    std::string name;
    std::string veltrano;  // the benchmarks' names
    std::string floor;     // empty when the figure has no floor
    double target = 0;     // the largest ratio aimed at; 0 for none
    // In place of a ratio, the aim in words: "<= 16 ms", one 60 Hz frame.
    std::string targetText = {};
};

// Runs the benchmarks that Google Benchmark's flags select, with its console
// report, then writes the figures' rows (figureRow) to the file that
// --figures=FILE names, or to standard output. A figure whose benchmark did
// not run is left out. Returns the exit status.
int runFigures(int argc, char** argv, const std::vector<Figure>& figures);

}  // namespace veltrano::bench
