// The additions a user opens from the main window, timed to their first
// paint, each in a new process so that every first opening is measured
// cold, as a user meets it: Ctrl+Shift+J to the Journal window painted, over
// a ten-year journal, and Export's two file dialogs, beside their floors
// measured in turn with them: the Journal window's controls made of plain Qt
// widgets, and a bare QFileDialog opened beside a bare window.
//
//     additions_first_paint [--runs=N] [--label=TEXT] [--figures=FILE]
//
// Run on an X display (scripts/bench runs it under Xvfb). Each run is this
// program again, as "additions_first_paint veltrano|bare FOLDER", which
// prints "NAME-ns N" lines.

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/startup_runs.h"
#include "bench/window_support.h"
#include "journal/journal.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "mainwin/export_dialog.h"
#include "mainwin/frm_veltrano.h"
#include "mainwin/journal_window.h"

namespace {

using namespace veltrano;
using namespace veltrano::bench;
namespace fs = std::filesystem;

constexpr std::string_view kProgram = "additions_first_paint";
constexpr int kDays = 3650;
constexpr int kEntriesADay = 20;
// One 60 Hz frame.
constexpr double kFrameNs = 1e9 / 60;

[[noreturn]] void fail(const std::string& what) { failStartup(kProgram, what); }

// Ten years of daily use ending kToday, written by the journal itself day by
// day as the program would, and the record file of its last day.
void writeTenYears(const fs::path& folder)
{
    const Date first{std::chrono::sys_days{kToday} - std::chrono::days{kDays - 1}};
    RecordState state;
    resetToNewFile(state.ledger, state.records, first);
    state.ledger.Budget = 700;
    auto opened = Journal::open(folder, "bench");
    if (!opened) fail(opened.error().text);
    RecordDates dates;
    for (int n = 0; n < kDays; ++n) {
        if (n > 0) {
            dates = datesAfterNewDay(dates, state.ledger.RecordDate);
            New_Day(state.ledger, state.records, Date{std::chrono::sys_days{first} + std::chrono::days{n}});
        }
        RecordDetails details;
        for (int i = 0; i < kEntriesADay; ++i) {
            insertTodayEntry(
                state.ledger, state.records, 0,
                {"Food " + std::to_string((n * 7 + i) % 300), static_cast<std::int16_t>(1 + (n + i) % 40)});
        }
        for (int i = kEntriesADay - 1; i >= 0; --i) {
            std::string added = std::to_string(i) + ":30:00";
            if (i < 10) added.insert(added.begin(), '0');
            details[0].push_back({added, "Meats"});
        }
        const auto written = opened->journal.reconcileDated(state.ledger, state.records, details, dates);
        if (!written) fail(written.error().text);
        dates = written->dates;
    }
    writeFile(folder / kRecordFileName, recordFileBytes(state.ledger, state.records));
}

// Keeps the time of the first paint of each window of a kind, and runs a
// step on it then, inside whatever event loop painted it.
class PaintWatch final : public QObject {
public:
    using Step = std::function<void(QWidget&)>;

    PaintWatch() { qApp->installEventFilter(this); }

    // Watches windows that `matches`; `step` runs on each once it is painted.
    void watch(
        std::function<bool(QWidget&)> matches, Step step = [](QWidget&) {})
    {
        m_matches = std::move(matches);
        m_step = std::move(step);
        m_paints.clear();
        m_seen.clear();
    }

    // Waits for the `count`th paint and returns its time.
    long long waitFor(std::size_t count)
    {
        while (m_paints.size() < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return m_paints[count - 1];
    }

    long long paint(std::size_t index) const { return m_paints.at(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window closed and made anew may come back at the same address.
        if (event->type() == QEvent::Hide) m_seen.remove(qobject_cast<QWidget*>(watched));
        if (event->type() == QEvent::Paint && m_matches) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && !m_seen.contains(widget) && m_matches(*widget)) {
                m_paints.push_back(monotonicNs());
                m_seen.insert(widget);
                QTimer::singleShot(0, widget, [this, widget] { m_step(*widget); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QWidget&)> m_matches;
    Step m_step;
    std::vector<long long> m_paints;
    QSet<QWidget*> m_seen;
};

void print(const char* name, long long ns) { std::printf("%s-ns %lld\n", name, ns); }

// Opens two file dialogs by `open` (which returns once both are closed): the
// first is given a name and accepted, as typing one and Enter do, and the
// second, timed from that Enter, is cancelled. Prints both times.
void timeFileDialogs(PaintWatch& watch, const fs::path& folder, const std::function<void()>& open)
{
    long long secondStartNs = 0;
    watch.watch([](QWidget& widget) { return qobject_cast<QFileDialog*>(&widget) != nullptr; },
                [&](QWidget& widget) {
                    auto& dialog = static_cast<QFileDialog&>(widget);
                    if (secondStartNs == 0) {
                        dialog.selectFile(QString::fromStdString((folder / "entries.csv").string()));
                        secondStartNs = monotonicNs();
                        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as Enter does
                    } else {
                        dialog.reject();
                    }
                });
    const long long firstStartNs = monotonicNs();
    open();
    print("file-dialog", watch.paint(0) - firstStartNs);
    print("second-file-dialog", watch.paint(1) - secondStartNs);
}

QAction& menuEntry(const QWidget& window, const QString& text)
{
    for (QAction* action : window.actions()) {
        if (action->text() == text) return *action;
    }
    fail("the main window has no entry " + text.toStdString());
}

// One run of Veltrano's additions, in `folder` with the ten years.
int runVeltrano(const fs::path& folder)
{
    Environment environment = benchEnvironment(folder, VELTRANO_SHIPPED_TABLE_FOLDER);
    environment.today = [] { return kToday; };
    frmVeltrano window(std::move(environment));
    PaintWatch watch;
    watch.watch([&](QWidget& widget) { return &widget == &window; });
    window.Form_Load();
    // Painted and the journal opened, as a user finds the window.
    watch.waitFor(1);
    QAction& journal = menuEntry(window, QStringLiteral("&Journal..."));
    while (!journal.isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    watch.watch([](QWidget& widget) { return qobject_cast<JournalWindow*>(&widget) != nullptr; });
    const long long journalStartNs = monotonicNs();
    journal.trigger();
    print("journal", watch.waitFor(1) - journalStartNs);
    window.journalWindow()->close();
    QCoreApplication::processEvents();

    menuEntry(window, QStringLiteral("E&xport...")).trigger();
    QCoreApplication::processEvents();
    auto* button = window.exportDialog()->findChild<QPushButton*>(QStringLiteral("exportButton"));
    timeFileDialogs(watch, folder, [button] { button->click(); });
    return 0;
}

// The Journal window's controls, of plain Qt widgets: a calendar, a list of
// one day's 20 entries, captions and a button, laid out alike.
QWidget* journalControls(QWidget& parent)
{
    auto* window = new QWidget(&parent, Qt::Window);
    auto* calendar = new QCalendarWidget(window);
    calendar->setGridVisible(true);
    auto* list = new QTreeWidget(window);
    list->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Food"), QStringLiteral("Grams")});
    list->setRootIsDecorated(false);
    QList<QTreeWidgetItem*> rows;
    for (int i = kEntriesADay - 1; i >= 0; --i) {
        rows.append(new QTreeWidgetItem({QStringLiteral("%1:30:00").arg(i, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("Food %1").arg(i), QString::number(1 + i)}));
    }
    list->addTopLevelItems(rows);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("&Day (days of use in bold):"), window));
    layout->addWidget(calendar);
    layout->addWidget(new QLabel(QStringLiteral("E&ntries, newest first:"), window));
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("2024-03-05: total 410 grams; budget 700 grams."), window));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("&Add Again"), window));
    layout->addLayout(buttons);
    return window;
}

// The floors: the Journal window's controls, and a bare QFileDialog, each
// opened beside a bare window.
int runBare(const fs::path& folder)
{
    // Captioned controls, so that the fonts are loaded as by Veltrano's
    // main window before any addition opens.
    QWidget window;
    auto* controls = new QVBoxLayout(&window);
    controls->addWidget(new QLabel(QStringLiteral("Daily budget (grams):"), &window));
    controls->addWidget(new QPushButton(QStringLiteral("&Add"), &window));
    window.resize(400, 300);
    PaintWatch watch;
    watch.watch([&](QWidget& widget) { return &widget == &window; });
    window.show();
    watch.waitFor(1);
    QCoreApplication::processEvents();

    watch.watch([&](QWidget& widget) { return widget.parentWidget() == &window; });
    const long long journalStartNs = monotonicNs();
    QWidget* journal = journalControls(window);
    journal->show();
    print("journal", watch.waitFor(1) - journalStartNs);
    journal->close();
    QCoreApplication::processEvents();

    timeFileDialogs(watch, folder, [&] {
        const QString filter = QStringLiteral("CSV files (*.csv)");
        const QString entries =
            QFileDialog::getSaveFileName(&window, QStringLiteral("Export the Entries"),
                                         QString::fromStdString((folder / "entries.csv").string()), filter);
        if (!entries.isEmpty()) {
            QFileDialog::getSaveFileName(&window, QStringLiteral("Export the Daily Totals"),
                                         QString::fromStdString((folder / "totals.csv").string()), filter);
        }
    });
    return 0;
}

struct Sample {
    std::map<std::string, double> ns;
};

// One run of this program in `mode`, in `folder`.
Sample runChild(const std::string& self, const std::string& mode, const fs::path& folder)
{
    const ChildRun child = runCaptured(kProgram, {self, mode, folder.string()});
    const std::string& text = child.printed;
    const int status = child.status;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a run of " + mode + " failed");
    Sample sample;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const std::size_t space = line.find("-ns ");
        if (space != std::string::npos) sample.ns[line.substr(0, space)] = std::stod(line.substr(space + 4));
    }
    return sample;
}

int drive(int argc, char** argv)
{
    const StartupOptions options = parseStartupOptions(
        argc, argv, kProgram, 0, 0, "usage: additions_first_paint [--runs=N] [--label=TEXT] [--figures=FILE]");
    const std::string self = fs::canonical("/proc/self/exe").string();
    const TemporaryFolder years;
    writeTenYears(years.path());
    const TemporaryFolder run;
    std::vector<Sample> veltranoRuns;
    std::vector<Sample> bareRuns;
    // One run of each first fills the page cache; then they take turns.
    for (int i = -1; i < options.runs; ++i) {
        for (const bool veltrano : {true, false}) {
            // Each run finds the ten years as they were made, whatever the last one left.
            fs::remove_all(run.path());
            fs::create_directories(run.path());
            for (const char* name : {kRecordFileName, kJournalFileName})
                fs::copy_file(years.path() / name, run.path() / name);
            Sample sample = runChild(self, veltrano ? "veltrano" : "bare", run.path());
            if (i >= 0) (veltrano ? veltranoRuns : bareRuns).push_back(std::move(sample));
        }
    }
    struct Row {
        const char* name;
        const char* key;
    };
    std::string text;
    for (const Row row : {Row{"Ctrl+Shift+J to the Journal window painted, ten years", "journal"},
                          Row{"Export's first file dialog painted, against a bare one", "file-dialog"},
                          Row{"Export's second file dialog painted, against a bare one", "second-file-dialog"}}) {
        struct Value {
            double ns = 0;
        };
        std::vector<Value> mine;
        std::vector<Value> floor;
        for (const Sample& sample : veltranoRuns) mine.push_back({sample.ns.at(row.key)});
        for (const Sample& sample : bareRuns) floor.push_back({sample.ns.at(row.key)});
        const double v = median(mine, &Value::ns);
        const double f = median(floor, &Value::ns);
        // The aim: within one 60 Hz frame of the floor.
        text += figureRow(std::string(row.name) + options.label, durationText(v), durationText(f), v / f,
                          "<= floor + " + durationText(kFrameNs));
    }
    return writeFigures(options, kProgram, text);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && (std::string_view(argv[1]) == "veltrano" || std::string_view(argv[1]) == "bare")) {
        QApplication application(argc, argv);
        const fs::path folder = argv[2];
        return std::string_view(argv[1]) == "veltrano" ? runVeltrano(folder) : runBare(folder);
    }
    return drive(argc, argv);
}
