// Choosing a group's items from a table of 100,000 records, beside cutting
// the same bytes into lines.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "table/protein_table.h"

namespace veltrano::bench {

namespace {

constexpr int kTableRecords = 100000;

const std::string& table()
{
    static const std::string bytes = GeneratedTable(kTableRecords);
    return bytes;
}

void SelectItems(benchmark::State& state)
{
    const std::string& bytes = table();
    std::size_t listed = 0;
    for (auto _ : state) {
        const MenuSelection selection = SelectMenuItems(bytes, kChosenGroup, MenuBound(false, ""));
        listed = selection.names.size();
        benchmark::DoNotOptimize(selection);
    }
    state.counters["listed"] = static_cast<double>(listed);
}

void SelectItemsFloor(benchmark::State& state)
{
    const std::string& bytes = table();
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        SplitLines(bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(SelectItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SelectItemsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunFigures(argc, argv, {{"SelectMenuItems alone, 100,000 records", "SelectItems", "SelectItemsFloor", 0}});
}
