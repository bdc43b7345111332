// Loading and saving a record file at its limits, beside reading and writing
// the same bytes by hand.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "ledger/record_file.h"

namespace veltrano::bench {

namespace {

// A folder holding the full record file (458 lines).
struct RecordFolder {
    // Members initialise in declaration order, and each later one uses an earlier one: bytes needs
    // state, and file needs folder. Reordering them would read members not yet built.
    TemporaryFolder folder;
    RecordState state = fullRecordState();
    std::string bytes = recordFileBytes(state.ledger, state.records);
    std::filesystem::path file = folder.path() / kRecordFileName;

    // Writes the file at once, so a load benchmark finds it even when no save has run before it.
    RecordFolder() { writeFile(file, bytes); }
};

RecordFolder& recordFolder()
{
    // Built on the first call and then shared by all six benchmarks in the process. The saves
    // replace the same file that the loads read, always from this one unchanged state or its
    // bytes.
    static RecordFolder folder;
    return folder;
}

// What Load_Data does with a file dated today: test that it is there, read it.
void loadData(benchmark::State& state)
{
    // Fetched before the loop, so that building the folder on first use stays out of the timing.
    const RecordFolder& files = recordFolder();
    DayLedger ledger;
    DietRecords records;
    for (auto _ : state) {
        // Inside the loop, so the existence test counts towards each load; the floor has no such
        // step.
        if (!recordFileExists(files.folder.path())) {
            state.SkipWithError("record.dat is gone");
            break;
        }
        if (const auto read = readRecordFile(files.folder.path(), ledger, records); !read) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError(read.error().text.c_str());
            break;
        }
        benchmark::DoNotOptimize(records);
    }
}

void loadDataFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    // Both buffers live outside the loop, so their capacity can be reused from one pass to the
    // next.
    std::string bytes;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        readAndSplitLines(files.file, bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

void saveData(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) {
        // Takes the records rather than ready bytes, so making the bytes is timed here, while
        // saveDataFloor starts from bytes made beforehand.
        if (const auto written = writeRecordFile(files.folder.path(), files.state.ledger, files.state.records);
            !written) {
            state.SkipWithError(written.error().text.c_str());
            break;
        }
    }
}

void saveDataFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) replaceFileByHand(files.file, files.bytes, true);
}

// The save without its fsync calls: the bytes made, then written and renamed.
void saveDataNoSync(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) {
        // The bytes are made anew on each pass; that work is the whole difference from
        // saveDataNoSyncFloor.
        replaceFileByHand(files.file, recordFileBytes(files.state.ledger, files.state.records), false);
    }
}

void saveDataNoSyncFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) replaceFileByHand(files.file, files.bytes, false);
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

// Real time, because waiting for the disk uses no CPU time and would otherwise go uncounted.
BENCHMARK(loadData)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(loadDataFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(saveData)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(saveDataFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(saveDataNoSync)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(saveDataNoSyncFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The quoted names must match the functions registered above, since each row pairs a benchmark
    // with its floor by name.
    return runFigures(argc, argv,
                      {
                          {"Load_Data, full record file", "loadData", "loadDataFloor", 2},
                          {"Save_Data, full record file, durable", "saveData", "saveDataFloor", 1.2},
                          {"Save_Data without fsync", "saveDataNoSync", "saveDataNoSyncFloor", 0},
                      });
}
