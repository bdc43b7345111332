// The USDA SR28 reference: reading its 8,789 foods and 15,438 measures,
// beside reading the same files and cutting them into lines, with the heap
// and the resident memory the read reference keeps; and a Find Food
// keystroke's search over the shipped table, 1,000 of the user's own foods
// and the reference, beside the same search over the table and the user's
// foods alone.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "table/food_search.h"
#include "table/protein_table.h"
#include "table/reference_foods.h"

namespace veltrano::bench {

namespace {

const std::filesystem::path kShipped = VELTRANO_SHIPPED_TABLE_FOLDER;

// The process's resident memory now, in KiB.
double residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

const ReferenceFoods& reference()
{
    static const ReferenceFoods foods = [] {
        auto read = readShippedReference(kShipped);
        if (!read) throw std::runtime_error(read.error().text);
        return std::move(*read);
    }();
    return foods;
}

// The shipped table's foods and the user's own, as Find Food holds them.
const FoodIndex& tableIndex()
{
    static const FoodIndex index = [] {
        auto foods = loadFoods(kShipped, kShipped, 32767, generatedMyFoods());
        if (!foods) throw std::runtime_error(foods.error().text);
        return FoodIndex(std::move(foods->foods));
    }();
    return index;
}

// The resident memory and heap the reference keeps once read, from the first
// read in the process (run first, so that nothing before has left room in the
// heap for it). Then the read itself, again and again.
void referenceLoad(benchmark::State& state)
{
    static const double growth = [] {
        const double before = residentKiB();
        auto read = readShippedReference(kShipped);
        const double after = residentKiB();
        benchmark::DoNotOptimize(read.has_value());
        return after - before;
    }();
    std::size_t foods = 0;
    for (auto _ : state) {
        auto read = readShippedReference(kShipped);
        if (!read) {
            state.SkipWithError(read.error().text.c_str());
            return;
        }
        foods = read->size();
        benchmark::DoNotOptimize(foods);
    }
    state.counters["foods"] = static_cast<double>(foods);
    state.counters["rssGrowthKiB"] = growth;
    state.counters["heapKiB"] = static_cast<double>(reference().heapBytes()) / 1024;
}

void referenceLoadFloor(benchmark::State& state)
{
    const std::filesystem::path folder = kShipped / kReferenceFolderName;
    std::vector<std::string> bytes(4);
    std::vector<std::vector<std::string_view>> lines(4);
    const std::vector<const char*> files = {kReferenceGroupsFile, kReferenceFoodsFile, kReferenceProteinFile,
                                            kReferenceMeasuresFile};
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            readAndSplitLines(folder / files[i], bytes[i], lines[i]);
            benchmark::DoNotOptimize(lines[i].data());
        }
    }
}

void searchWithReference(benchmark::State& state, std::string_view query)
{
    const FoodIndex& table = tableIndex();
    const ReferenceFoods& foods = reference();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::size_t> own = table.search(query);
        const std::vector<std::size_t> theirs = foods.search(query);
        found = own.size() + theirs.size();
        benchmark::DoNotOptimize(own.data());
        benchmark::DoNotOptimize(theirs.data());
    }
    if (found == 0) state.SkipWithError("the search found nothing");
    state.counters["found"] = static_cast<double>(found);
}

void searchWithoutReference(benchmark::State& state, std::string_view query)
{
    const FoodIndex& table = tableIndex();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::size_t> own = table.search(query);
        found = own.size();
        benchmark::DoNotOptimize(own.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(referenceLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(referenceLoadFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchWithReference, twoWords, "chick bre")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchWithoutReference, twoWords, "chick bre")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchWithReference, oneLetter, "e")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchWithoutReference, oneLetter, "e")->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const std::vector<Figure> figures = {
        {"SR28 reference read, 8,789 foods and 15,438 measures", "referenceLoad", "referenceLoadFloor", 0},
        {"Find Food search with the reference, \"chick bre\"", "searchWithReference/twoWords",
         "searchWithoutReference/twoWords", 0, "<= 16 ms"},
        {"Find Food search with the reference, \"e\"", "searchWithReference/oneLetter",
         "searchWithoutReference/oneLetter", 0, "<= 16 ms"},
    };
    return runFigures(argc, argv, figures);
}
