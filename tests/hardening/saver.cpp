// A small program that saves or loads a record file the way Veltrano does, so
// that tests can run a save under strace, with injected faults, or as another
// user, and read what the caller was told from its output:
//
//   hardening_saver save FOLDER SEQ TIMES   saves changing state SEQ TIMES times,
//                                           printing what the caller is told (saveReport) for each
//   hardening_saver load FOLDER             prints "loaded" or "refused: LINE: FAULT"
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "changing_state.h"
#include "ledger/record_file.h"

namespace {

using namespace veltrano;

bool parseNumber(std::string_view text, unsigned& number)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int usage()
{
    std::cerr << "usage: hardening_saver save FOLDER SEQ TIMES | load FOLDER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return usage();
    }
    const std::string_view mode = argv[1];
    const std::filesystem::path folder = argv[2];
    DayLedger ledger;
    DietRecords records;
    if (mode == "save" && argc == 5) {
        unsigned seq = 0;
        unsigned times = 0;
        if (!parseNumber(argv[3], seq) || !parseNumber(argv[4], times)) {
            return usage();
        }
        test::makeChangingState(seq, ledger, records);
        for (unsigned i = 0; i < times; ++i) {
            std::cout << test::saveReport(writeRecordFile(folder, ledger, records)) << '\n';
        }
        return 0;
    }
    if (mode == "load" && argc == 3) {
        const auto read = readRecordFile(folder, ledger, records);
        std::cout << (read ? std::string("loaded")
                           : "refused: " + std::to_string(read.error().line) + ": " + read.error().text)
                  << '\n';
        return 0;
    }
    return usage();
}
