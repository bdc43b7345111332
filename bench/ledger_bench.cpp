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
    TemporaryFolder folder;
    RecordState state = FullRecordState();
    std::string bytes = RecordFileBytes(state.ledger, state.records);
    std::filesystem::path file = folder.path() / kRecordFileName;

    RecordFolder() { WriteFile(file, bytes); }
};

RecordFolder& recordFolder()
{
    static RecordFolder folder;
    return folder;
}

// What Load_Data does with a file dated today: test that it is there, read it.
void LoadData(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    DayLedger ledger;
    DietRecords records;
    for (auto _ : state) {
        if (!RecordFileExists(files.folder.path())) {
            state.SkipWithError("record.dat is gone");
            break;
        }
        if (const auto read = ReadRecordFile(files.folder.path(), ledger, records); !read) {
            state.SkipWithError(read.error().text.c_str());
            break;
        }
        benchmark::DoNotOptimize(records);
    }
}

void LoadDataFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    std::string bytes;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        ReadAndSplitLines(files.file, bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

void SaveData(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) {
        if (const auto written = WriteRecordFile(files.folder.path(), files.state.ledger, files.state.records);
            !written) {
            state.SkipWithError(written.error().text.c_str());
            break;
        }
    }
}

void SaveDataFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) ReplaceFileByHand(files.file, files.bytes, true);
}

// The save without its fsync calls: the bytes made, then written and renamed.
void SaveDataNoSync(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) {
        ReplaceFileByHand(files.file, RecordFileBytes(files.state.ledger, files.state.records), false);
    }
}

void SaveDataNoSyncFloor(benchmark::State& state)
{
    const RecordFolder& files = recordFolder();
    for (auto _ : state) ReplaceFileByHand(files.file, files.bytes, false);
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(LoadData)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadDataFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveData)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDataFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDataNoSync)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDataNoSyncFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunFigures(argc, argv,
                      {
                          {"Load_Data, full record file", "LoadData", "LoadDataFloor", 2},
                          {"Save_Data, full record file, durable", "SaveData", "SaveDataFloor", 1.2},
                          {"Save_Data without fsync", "SaveDataNoSync", "SaveDataNoSyncFloor", 0},
                      });
}
