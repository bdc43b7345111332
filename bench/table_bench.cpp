// Choosing a group's items from a table of 100,000 records and from the
// shipped table, each beside cutting the same bytes into lines; and a group
// click's table step over that table and 1,000 of the user's own foods,
// beside reading the table's file and cutting it into lines; and reading
// those foods of the user's, beside cutting their bytes into lines.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "table/my_foods.h"
#include "table/protein_table.h"

namespace veltrano::bench {

namespace {

// The row texts in main spell this number out, so a change here needs one there.
constexpr int kTableRecords = 100000;

// Built on the first call and kept for the rest of the process, so the benchmarks that use it
// measure over identical bytes and pay for the generation once.
const std::string& table()
{
    static const std::string bytes = generatedTable(kTableRecords);
    return bytes;
}

const std::string& shippedTable()
{
    // Binary mode keeps the line ends as they are in the file. If the file cannot be opened, the
    // iterators meet at once and the result is an empty string.
    static const std::string bytes = [] {
        std::ifstream file(std::string(VELTRANO_SHIPPED_TABLE_FOLDER) + "/" + kProteinTableFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

// The selection is made anew in each pass, so its construction and destruction are both timed. The
// count of the last pass becomes the "listed" counter, which shows how much work the time stands
// for.
void select(benchmark::State& state, const std::string& bytes)
{
    std::size_t listed = 0;
    for (auto _ : state) {
        const MenuSelection selection = selectMenuItems(bytes, kChosenGroup, menuBound(false, ""));
        listed = selection.names.size();
        benchmark::DoNotOptimize(selection);
    }
    state.counters["listed"] = static_cast<double>(listed);
}

void floor(benchmark::State& state, const std::string& bytes)
{
    // Declared outside the loop so that its storage can be reused from pass to pass. The views
    // point into bytes, which must outlive them.
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        splitLines(bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

// A work folder whose own proteintable.txt is the generated table.
struct TableFolder {
    // Members are constructed before the constructor's body runs, so the folder already exists
    // when the table is written into it.
    TableFolder() { writeFile(folder.path() / kProteinTableFileName, table()); }
    TemporaryFolder folder;
};

// The folder is made on the first call and lives until the process ends, so the table step and its
// floor read the same file.
const std::filesystem::path& workFolder()
{
    static const TableFolder work;
    return work.folder.path();
}

void tableStepWithMyFoods(benchmark::State& state)
{
    const std::vector<FoodRecord> mine = generatedMyFoods();
    // Fetched before the loop, so that generating and writing the table is not part of the
    // measured time.
    const std::filesystem::path& work = workFolder();
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto menu = loadMenu(work, work, kChosenGroup, menuBound(false, ""), mine);
        if (!menu) {
            // Leaving the function at once matters: a skipped benchmark must not go on to read a
            // menu that is not there.
            state.SkipWithError(menu.error().text.c_str());
            return;
        }
        listed = menu->names.size();
        benchmark::DoNotOptimize(*menu);
    }
    state.counters["listed"] = static_cast<double>(listed);
}

void tableStepFloor(benchmark::State& state)
{
    // This is the very file that tableStepWithMyFoods loads its menu from, which makes the two
    // times comparable.
    const std::filesystem::path file = workFolder() / kProteinTableFileName;
    std::string bytes;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        readAndSplitLines(file, bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

// Reading myfoods.txt's bytes, as the model of the day does at the start.
void readMyFoods(benchmark::State& state)
{
    // The foods are turned into bytes once, ahead of the loop, so only the parsing is timed.
    const std::string bytes = myFoodsBytes(generatedMyFoods());
    std::size_t read = 0;
    for (auto _ : state) {
        const FoodTable mine = parseMyFoods(bytes);
        read = mine.foods.size();
        benchmark::DoNotOptimize(mine);
    }
    state.counters["read"] = static_cast<double>(read);
}

// The temporary string lives until floor returns, so the views cut from it stay valid through the
// whole loop.
void readMyFoodsFloor(benchmark::State& state) { floor(state, myFoodsBytes(generatedMyFoods())); }

// These wrappers bind the bytes, because BENCHMARK registers a function that takes the state
// alone. Each pair gets the same string.
void selectItems(benchmark::State& state) { select(state, table()); }
void selectItemsFloor(benchmark::State& state) { floor(state, table()); }
void selectShippedItems(benchmark::State& state) { select(state, shippedTable()); }
void selectShippedItemsFloor(benchmark::State& state) { floor(state, shippedTable()); }

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

// Real time makes the wall clock, not CPU time, decide the number of iterations. The shipped table
// and the user's foods are reported in microseconds, the large table in milliseconds.
BENCHMARK(selectItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(selectItemsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(selectShippedItems)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(selectShippedItemsFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(tableStepWithMyFoods)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tableStepFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readMyFoods)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(readMyFoodsFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Each row names a benchmark and its floor by the function names registered above, so renaming
    // a function means changing its row too.
    return runFigures(argc, argv,
                      {{"selectMenuItems alone, 100,000 records", "selectItems", "selectItemsFloor", 0},
                       {"selectMenuItems alone, the shipped table", "selectShippedItems", "selectShippedItemsFloor", 0},
                       {"Table step, 100,000 records and 1,000 of the user's own", "tableStepWithMyFoods",
                        "tableStepFloor", 0, "<= 16 ms"},
                       {"Reading 1,000 of the user's own foods", "readMyFoods", "readMyFoodsFloor", 0}});
}
