// The main window driven as a user drives it: a group click on a table of
// 100,000 records (and with 1,000 of the user's own foods beside it), the
// Clear after it, and the Add action with its save and the journal's part.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/journal_floor.h"
#include "bench/window_support.h"
#include "ledger/record_file.h"
#include "mainwin/frm_veltrano.h"
#include "mainwin/history_chart.h"
#include "ui/list_box.h"
#include "table/my_foods.h"
#include "table/protein_table.h"

namespace veltrano::bench {

namespace {

constexpr int kTableRecords = 100000;
// Today's list before each Add: the Add stores the 100th entry.
constexpr int kTodayBeforeAdd = 99;

// A loaded main window over a work folder of its own. Without a table of its
// own, the window reads the shipped one.
class LoadedWindow final {
public:
    // `myFoods`: the bytes of myfoods.txt, none when empty.
    LoadedWindow(const std::string& table, const RecordState& state, const std::string& myFoods = {})
        : m_recordFile(m_folder.path() / kRecordFileName),
          m_recordBytes(recordFileBytes(state.ledger, state.records)),
          m_window(load(table, myFoods))
    {
    }

    std::filesystem::path tableFile() const { return m_folder.path() / kProteinTableFileName; }
    std::filesystem::path myFoodsFile() const { return m_folder.path() / kMyFoodsFileName; }
    const std::filesystem::path& recordFile() const { return m_recordFile; }
    // The record file as it was when the window was loaded.
    void restoreRecordFile() const { writeFile(m_recordFile, m_recordBytes); }

    int listedItems() const { return m_items.count(); }

    // Chooses `group` in lstFoodGroup as a click does.
    void clickGroup(std::string_view group) const
    {
        for (int row = 0; row < m_groups.count(); ++row) {
            if (m_groups.entry(row) == group) m_groups.setSelectedIndex(row);
        }
        emit m_groups.Click();
    }

    void clickItem(int row) const
    {
        m_items.setSelectedIndex(row);
        emit m_items.Click();
    }

    void clickAdd() const { m_add.click(); }
    void clickClear() const { m_clear.click(); }

private:
    // Writes the work folder's files, then loads the window over them.
    std::unique_ptr<frmVeltrano> load(const std::string& table, const std::string& myFoods) const
    {
        writeFile(m_recordFile, m_recordBytes);
        if (!table.empty()) writeFile(tableFile(), table);
        if (!myFoods.empty()) writeFile(myFoodsFile(), myFoods);
        Environment environment = benchEnvironment(m_folder.path(), VELTRANO_SHIPPED_TABLE_FOLDER);
        environment.today = [] { return kToday; };
        auto window = std::make_unique<frmVeltrano>(std::move(environment));
        window->Form_Load();
        QCoreApplication::processEvents();
        return window;
    }

    template <typename Control>
    Control& control(const char* name) const
    {
        return *m_window->findChild<Control*>(QString::fromLatin1(name));
    }

    TemporaryFolder m_folder;
    std::filesystem::path m_recordFile;
    std::string m_recordBytes;
    std::unique_ptr<frmVeltrano> m_window;
    ListBox& m_groups = control<ListBox>("lstFoodGroup");
    ListBox& m_items = control<ListBox>("lstFoodItem");
    QPushButton& m_add = control<QPushButton>("cmdCalc");
    QPushButton& m_clear = control<QPushButton>("cmdClear");
};

// Made when a benchmark first needs them; closed before the application ends.
std::unique_ptr<LoadedWindow> gBigTableWindow;
std::unique_ptr<LoadedWindow> gShippedTableWindow;
std::unique_ptr<LoadedWindow> gMyFoodsWindow;

const LoadedWindow& bigTableWindow()
{
    if (!gBigTableWindow)
        gBigTableWindow = std::make_unique<LoadedWindow>(generatedTable(kTableRecords), fullRecordState());
    return *gBigTableWindow;
}

const LoadedWindow& myFoodsWindow()
{
    if (!gMyFoodsWindow) {
        gMyFoodsWindow = std::make_unique<LoadedWindow>(generatedTable(kTableRecords), fullRecordState(),
                                                        myFoodsBytes(generatedMyFoods()));
    }
    return *gMyFoodsWindow;
}

const LoadedWindow& shippedTableWindow()
{
    if (!gShippedTableWindow) {
        gShippedTableWindow = std::make_unique<LoadedWindow>(std::string(), fullRecordState(kTodayBeforeAdd));
    }
    return *gShippedTableWindow;
}

// Back to the group choice, outside the timed part.
void clearUntimed(benchmark::State& state, const LoadedWindow& window)
{
    state.PauseTiming();
    QCoreApplication::processEvents();
    window.clickClear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// `own`: the chosen group's own foods listed after the table's, 166 of the 1,000.
bool listsChosenGroup(benchmark::State& state, const LoadedWindow& window, int own = 0)
{
    if (window.listedItems() == kTableRecords * 4 / 25 + own) return true;
    state.SkipWithError("the item list does not hold the chosen group's records");
    return false;
}

// The table step and Load_Data, up to the return of the click's handler.
void groupClick(benchmark::State& state)
{
    const LoadedWindow& window = bigTableWindow();
    for (auto _ : state) {
        window.clickGroup(kChosenGroup);
        if (!listsChosenGroup(state, window)) break;
        clearUntimed(state, window);
    }
}

// The same, and the window laid out and painted with the new list.
void groupClickPainted(benchmark::State& state)
{
    const LoadedWindow& window = bigTableWindow();
    for (auto _ : state) {
        window.clickGroup(kChosenGroup);
        QCoreApplication::processEvents();
        if (!listsChosenGroup(state, window)) break;
        clearUntimed(state, window);
    }
}

// The same with 1,000 of the user's own foods, 166 of them in the chosen group.
void groupClickPaintedWithMyFoods(benchmark::State& state)
{
    const LoadedWindow& window = myFoodsWindow();
    for (auto _ : state) {
        window.clickGroup(kChosenGroup);
        QCoreApplication::processEvents();
        if (!listsChosenGroup(state, window, 166)) break;
        clearUntimed(state, window);
    }
}

// The same with the screen reader bridge on or off, in one process on an X
// display.
void groupClickPaintedBridge(benchmark::State& state, bool on)
{
    const AccessibilityActive accessibility(on);
    groupClickPainted(state);
}

void groupClickFloor(benchmark::State& state)
{
    const std::filesystem::path table = bigTableWindow().tableFile();
    std::string bytes;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        readAndSplitLines(table, bytes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

// The table's and myfoods.txt's bytes read and split.
void groupClickWithMyFoodsFloor(benchmark::State& state)
{
    const std::filesystem::path table = myFoodsWindow().tableFile();
    const std::filesystem::path mine = myFoodsWindow().myFoodsFile();
    std::string bytes;
    std::string myFoodsBytes;
    std::vector<std::string_view> lines;
    std::vector<std::string_view> myFoodsLines;
    for (auto _ : state) {
        readAndSplitLines(table, bytes, lines);
        readAndSplitLines(mine, myFoodsBytes, myFoodsLines);
        benchmark::DoNotOptimize(lines.data());
        benchmark::DoNotOptimize(myFoodsLines.data());
    }
}

// The Clear that empties the item list of a group click.
void clearAfterGroupClick(benchmark::State& state)
{
    const LoadedWindow& window = bigTableWindow();
    for (auto _ : state) {
        state.PauseTiming();
        window.clickGroup(kChosenGroup);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.clickClear();
        QCoreApplication::processEvents();
    }
}

// Add of an item chosen from the shipped table, storing the 100th entry of
// today and saving; the record file goes back to 99 entries before each.
void addAction(benchmark::State& state)
{
    const LoadedWindow& window = shippedTableWindow();
    for (auto _ : state) {
        state.PauseTiming();
        window.restoreRecordFile();
        window.clickGroup("Dairy");
        window.clickItem(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.clickAdd();
        QCoreApplication::processEvents();
    }
    DayLedger ledger;
    DietRecords records;
    const auto read = readRecordFile(window.recordFile().parent_path(), ledger, records);
    if (!read || records.Today.Count != kTodayBeforeAdd + 1) state.SkipWithError("the Add stored no entry");
}

// A durable save of a record file of the same size, and the journal's rows of
// today (its day and 100 entries) written by bare SQLite after it, as the
// Add writes them.
void addActionFloor(benchmark::State& state)
{
    const LoadedWindow& window = shippedTableWindow();
    const RecordState before = fullRecordState(kTodayBeforeAdd);
    const RecordState after = fullRecordState(kTodayBeforeAdd + 1);
    const std::string bytes = recordFileBytes(after.ledger, after.records);
    const TemporaryFolder journalFolder;
    BareJournalSave journal(journalFolder.path(), before.ledger, before.records);
    for (auto _ : state) {
        replaceFileByHand(window.recordFile(), bytes, true);
        journal.write(after.ledger, after.records.Today);
    }
}

// Ten years of daily use as the chart takes it once read: 3,650 dated days,
// each the total of 20 entries, against a budget of 700.
DatedHistory tenYears()
{
    DatedHistory history;
    const std::chrono::sys_days last(std::chrono::year(2026) / std::chrono::December / 22);
    history.today = Date(last);
    history.todayTotal = 600;
    history.todayBudget = 700;
    for (int day = 3649; day >= 0; --day) {
        history.dated.push_back({Date(last - std::chrono::days(day)), 20.0 * (30 + day % 17), 700.0});
    }
    return history;
}

constexpr QSize kChartSize(1200, 500);

// The chart over all ten years, painted into an image of a window's size.
void chartTenYears(benchmark::State& state)
{
    ChartView chart;
    chart.resize(kChartSize);
    chart.setHistory(tenYears(), ChartSpan::Everything);
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (chart.currentGeometry().bars.size() != 3650) state.SkipWithError("the chart lays out another number of days");
}

// The floor: as many bare rectangles, filled in one colour on the same image.
void chartTenYearsFloor(benchmark::State& state)
{
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    const double width = kChartSize.width() / 3650.0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        for (int day = 0; day < 3650; ++day) {
            painter.fillRect(QRectF(day * width, 100 + day % 17, width * 0.8, 300), Qt::gray);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// An arrow key on the chart of ten years shown in a window, to the chart
// repainted with the next day chosen and its description told, with the
// screen reader bridge on or off, in one process on an X display.
void chartKeyBridge(benchmark::State& state, bool on)
{
    const AccessibilityActive accessibility(on);
    ChartView chart;
    chart.resize(kChartSize);
    chart.setHistory(tenYears(), ChartSpan::Everything);
    chart.show();
    chart.setFocus();
    QCoreApplication::processEvents();
    bool left = true;
    for (auto _ : state) {
        // Left and Right in turn, so that each key moves to another day.
        QKeyEvent press(QEvent::KeyPress, left ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &press);
        chart.repaint();
        QCoreApplication::processEvents();
        left = !left;
    }
    if (chart.accessibleDescription() == chartSummary(DayLedger{})) state.SkipWithError("no day was chosen");
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(groupClick)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(groupClickPainted)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(groupClickFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(groupClickPaintedWithMyFoods)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(groupClickWithMyFoodsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(clearAfterGroupClick)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(addAction)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(addActionFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(chartTenYears)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(chartTenYearsFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<Figure> figures = {
        {"Group click, 100,000 records (table step + Load_Data)", "groupClick", "groupClickFloor", 0, "<= 16 ms"},
        {"Group click, to the repainted window", "groupClickPainted", "groupClickFloor", 0, "<= 16 ms"},
        {"Group click, repainted, and 1,000 of the user's own foods", "groupClickPaintedWithMyFoods",
         "groupClickWithMyFoodsFloor", 0, "<= 16 ms"},
        {"Clear after that group click", "clearAfterGroupClick", "", 0},
        {"Add action with its durable save and the journal", "addAction", "addActionFloor", 0},
        {"History chart over ten years, repainted", "chartTenYears", "chartTenYearsFloor", 0, "<= 16 ms"},
    };
    if (screenReaderBridgeOn()) {
        // Beside the same click with the bridge off, in the same run.
        for (const bool on : {true, false}) {
            benchmark::RegisterBenchmark(on ? "groupClickPaintedBridgeOn" : "groupClickPaintedBridgeOff",
                                         groupClickPaintedBridge, on)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        figures.push_back({"Group click, repainted, screen reader bridge on/off (Xvfb)", "groupClickPaintedBridgeOn",
                           "groupClickPaintedBridgeOff", 0, "<= 16 ms"});
        for (const bool on : {true, false}) {
            benchmark::RegisterBenchmark(on ? "chartKeyBridgeOn" : "chartKeyBridgeOff", chartKeyBridge, on)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        figures.push_back({"Chart of ten years, arrow key, bridge on/off (Xvfb)", "chartKeyBridgeOn",
                           "chartKeyBridgeOff", 0, "<= 16 ms"});
    }
    const int status = runFigures(argc, argv, figures);
    gBigTableWindow.reset();
    gShippedTableWindow.reset();
    gMyFoodsWindow.reset();
    return status;
}
