/*
 * Turns a start-up driver's command line into options and delivers its finished rows.
 * parseStartupOptions sorts each argument into runs, label, figures file or executables, and a
 * wrong command line goes through failStartup, which exits, so a caller that gets options back has
 * at least one run and an allowed number of executables. writeFigures later reads the same options
 * to choose between file and standard output.
 */
#include "bench/startup_runs.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>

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
            // from_chars stops at the first character that is no digit, so "20x" parses but leaves
            // end short of the text's end and is refused.
            if (error != std::errc() || end != number.data() + number.size() || options.runs < 1) {
                failStartup(program, "--runs takes a number of runs, at least 1");
            }
        } else if (argument.starts_with("--label=")) {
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
        return std::cout.flush() ? 0 : 1;
    }
    std::ofstream file(options.figuresFile);
    file << rows;
    // A file that could not be opened also fails here, since the stream stays in its failed state.
    if (!file.flush()) failStartup(program, "cannot write " + options.figuresFile);
    return 0;
}

}  // namespace veltrano::bench
