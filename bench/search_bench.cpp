// Finding a food by typing in a table of 100,000 records: one keystroke's
// search beside a bare scan of the folded names for the first word, the
// keystroke through the Find Food window to its repainted list, and the
// folding of the table when the window opens beside reading the table. Then
// the keystroke as Find Food has it in use: the shipped table, 1,000 of the
// user's own foods and the USDA reference, beside the same window without
// the reference.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/window_support.h"
#include "mainwin/find_food_window.h"
#include "table/food_search.h"
#include "table/protein_table.h"
#include "table/reference_foods.h"

namespace veltrano::bench {

namespace {

constexpr int kTableRecords = 100000;
constexpr std::array<std::string_view, 6> kGroups = {"Breads", "Dairy", "Fruits", "Grains", "Meats", "Vegetables"};

std::int16_t wholeNumber(std::string_view text)
{
    std::int16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The generated table's records as the table reader lists them, group by
// group, numbered in that order.
const std::vector<FoodRecord>& foods()
{
    static const std::vector<FoodRecord> records = [] {
        const std::string bytes = generatedTable(kTableRecords);
        std::vector<FoodRecord> all;
        for (const std::string_view group : kGroups) {
            const MenuSelection selection = selectMenuItems(bytes, group, menuBound(false, ""));
            for (std::size_t i = 0; i < selection.names.size(); ++i) {
                all.push_back(FoodRecord{std::string(group), std::string(selection.names[i]),
                                         wholeNumber(selection.servingSizes[i]), std::string(selection.units[i]),
                                         wholeNumber(selection.grams[i]), static_cast<int>(all.size()) + 1});
            }
        }
        return all;
    }();
    return records;
}

const FoodIndex& foodIndex()
{
    static const FoodIndex index(foods());
    return index;
}

// The least a search can do: the folded names end to end, scanned once for
// the first word's occurrences.
const std::string& foldedNames()
{
    static const std::string names = [] {
        std::string all;
        for (const FoodRecord& food : foods()) {
            all += foldForSearch(food.name);
            all += '\n';
        }
        return all;
    }();
    return names;
}

void search(benchmark::State& state, std::string_view query)
{
    const FoodIndex& index = foodIndex();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::size_t> results = index.search(query);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    if (found == 0) state.SkipWithError("the search found nothing");
    state.counters["found"] = static_cast<double>(found);
}

void searchFloor(benchmark::State& state, std::string_view firstWord)
{
    const std::string_view names = foldedNames();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::size_t at = names.find(firstWord); at != std::string_view::npos;
             at = names.find(firstWord, at + firstWord.size())) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["occurrences"] = static_cast<double>(found);
}

// One keystroke in the window's field, up to the window repainted with the
// new list: `before` is the field's text, `after` the text with the key.
void timeKeystroke(benchmark::State& state, FindFoodWindow& window, const char* before, const char* after)
{
    window.show();
    QCoreApplication::processEvents();
    auto& field = *window.findChild<QLineEdit*>(QStringLiteral("searchField"));
    const auto& list = *window.findChild<QTableView*>(QStringLiteral("resultList"));
    for (auto _ : state) {
        state.PauseTiming();
        field.setText(QString::fromUtf8(before));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        field.setText(QString::fromUtf8(after));
        QCoreApplication::processEvents();
    }
    if (list.model()->rowCount() == 0) state.SkipWithError("the window lists nothing");
    state.counters["listed"] = list.model()->rowCount();
}

void windowKeystroke(benchmark::State& state, const char* before, const char* after)
{
    FindFoodWindow window(foods(), std::int16_t{30}, std::nullopt, [](const QString&, const QString&) {});
    timeKeystroke(state, window, before, after);
}

// The shipped table's foods and 1,000 of the user's own, as Find Food holds them.
const std::vector<FoodRecord>& shippedFoods()
{
    static const std::vector<FoodRecord> records = [] {
        auto read = loadFoods(VELTRANO_SHIPPED_TABLE_FOLDER, VELTRANO_SHIPPED_TABLE_FOLDER, 32767, generatedMyFoods());
        if (!read) qFatal("the shipped table cannot be read: %s", read.error().text.c_str());
        return std::move(read->foods);
    }();
    return records;
}

const ReferenceFoods& reference()
{
    static const ReferenceFoods foods = [] {
        auto read = readShippedReference(VELTRANO_SHIPPED_TABLE_FOLDER);
        if (!read) qFatal("the reference cannot be read: %s", read.error().text.c_str());
        return std::move(*read);
    }();
    return foods;
}

// A keystroke in Find Food over the shipped table and 1,000 own foods, with
// the reference listed after them or without it.
void referenceKeystroke(benchmark::State& state, bool withReference, const char* before, const char* after)
{
    FindFoodWindow window(
        shippedFoods(), std::int16_t{30}, std::nullopt, [](const QString&, const QString&) {},
        withReference ? &reference() : nullptr);
    timeKeystroke(state, window, before, after);
}

// The same keystroke with the screen reader bridge on or off, in one process
// on an X display.
void windowKeystrokeBridge(benchmark::State& state, bool on, const char* before, const char* after)
{
    const AccessibilityActive accessibility(on);
    windowKeystroke(state, before, after);
}

void referenceKeystrokeBridge(benchmark::State& state, bool on, const char* before, const char* after)
{
    const AccessibilityActive accessibility(on);
    referenceKeystroke(state, true, before, after);
}

// Folding the names when the window opens, beside reading the table's file.
void openIndex(benchmark::State& state)
{
    const std::vector<FoodRecord>& records = foods();
    std::optional<FoodIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        index.reset();
        std::vector<FoodRecord> copy = records;
        state.ResumeTiming();
        index.emplace(std::move(copy));
        benchmark::DoNotOptimize(&*index);
    }
}

void openIndexFloor(benchmark::State& state)
{
    const TemporaryFolder folder;
    const std::filesystem::path table = folder.path() / kProteinTableFileName;
    writeFile(table, generatedTable(kTableRecords));
    std::string bytes;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        readAndSplitLines(table, bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK_CAPTURE(search, twoWords, "chick bre")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchFloor, twoWords, "chick")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, oneLetter, "e")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchFloor, oneLetter, "e")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(windowKeystroke, twoWords, "chick br", "chick bre")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowKeystroke, oneLetter, "", "e")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceKeystroke, twoWords, true, "chick br", "chick bre")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceKeystroke, twoWordsNoReference, false, "chick br", "chick bre")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceKeystroke, oneLetter, true, "", "e")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceKeystroke, oneLetterNoReference, false, "", "e")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(openIndex)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openIndexFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<Figure> figures = {
        {"Find Food search, 100,000 records, \"chick bre\"", "search/twoWords", "searchFloor/twoWords", 0},
        {"Find Food search, 100,000 records, \"e\"", "search/oneLetter", "searchFloor/oneLetter", 0},
        {"Find Food keystroke to the repainted list, \"chick bre\"", "windowKeystroke/twoWords", "", 0, "<= 16 ms"},
        {"Find Food keystroke to the repainted list, \"e\"", "windowKeystroke/oneLetter", "", 0, "<= 16 ms"},
        {"Find Food opening, folding 100,000 names", "openIndex", "openIndexFloor", 0},
        {"Find Food keystroke, shipped table + 1,000 own + USDA reference, \"chick bre\"",
         "referenceKeystroke/twoWords", "referenceKeystroke/twoWordsNoReference", 0, "<= 16 ms"},
        {"Find Food keystroke, shipped table + 1,000 own + USDA reference, \"e\"", "referenceKeystroke/oneLetter",
         "referenceKeystroke/oneLetterNoReference", 0, "<= 16 ms"},
    };
    if (screenReaderBridgeOn()) {
        // Each beside the same keystroke with the bridge off, in the same run.
        for (const bool on : {true, false}) {
            const std::string state = on ? "On" : "Off";
            benchmark::RegisterBenchmark(("windowKeystrokeBridge" + state + "/twoWords").c_str(), windowKeystrokeBridge,
                                         on, "chick br", "chick bre")
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("windowKeystrokeBridge" + state + "/oneLetter").c_str(),
                                         windowKeystrokeBridge, on, "", "e")
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        figures.push_back({"Find Food keystroke, \"chick bre\", bridge on/off (Xvfb)",
                           "windowKeystrokeBridgeOn/twoWords", "windowKeystrokeBridgeOff/twoWords", 0, "<= 16 ms"});
        figures.push_back({"Find Food keystroke, \"e\", bridge on/off (Xvfb)", "windowKeystrokeBridgeOn/oneLetter",
                           "windowKeystrokeBridgeOff/oneLetter", 0, "<= 16 ms"});
        for (const bool on : {true, false}) {
            const std::string state = on ? "On" : "Off";
            benchmark::RegisterBenchmark(("referenceKeystrokeBridge" + state + "/twoWords").c_str(),
                                         referenceKeystrokeBridge, on, "chick br", "chick bre")
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("referenceKeystrokeBridge" + state + "/oneLetter").c_str(),
                                         referenceKeystrokeBridge, on, "", "e")
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        figures.push_back({"Find Food keystroke with the USDA reference, \"chick bre\", bridge on/off (Xvfb)",
                           "referenceKeystrokeBridgeOn/twoWords", "referenceKeystrokeBridgeOff/twoWords", 0,
                           "<= 16 ms"});
        figures.push_back({"Find Food keystroke with the USDA reference, \"e\", bridge on/off (Xvfb)",
                           "referenceKeystrokeBridgeOn/oneLetter", "referenceKeystrokeBridgeOff/oneLetter", 0,
                           "<= 16 ms"});
    }
    return runFigures(argc, argv, figures);
}
