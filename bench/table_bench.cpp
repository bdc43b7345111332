// Choosing a group's items from a table of 100,000 records and from the
// shipped table, each beside cutting the same bytes into lines.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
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
    static const std::string bytes = generatedTable(kTableRecords);
    return bytes;
}

const std::string& shippedTable()
{
    static const std::string bytes = [] {
        std::ifstream file(std::string(VELTRANO_SHIPPED_TABLE_FOLDER) + "/" + kProteinTableFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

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
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        splitLines(bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

void selectItems(benchmark::State& state) { select(state, table()); }
void selectItemsFloor(benchmark::State& state) { floor(state, table()); }
void selectShippedItems(benchmark::State& state) { select(state, shippedTable()); }
void selectShippedItemsFloor(benchmark::State& state) { floor(state, shippedTable()); }

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(selectItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(selectItemsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(selectShippedItems)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(selectShippedItemsFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runFigures(
        argc, argv,
        {{"selectMenuItems alone, 100,000 records", "selectItems", "selectItemsFloor", 0},
         {"selectMenuItems alone, the shipped table", "selectShippedItems", "selectShippedItemsFloor", 0}});
}
