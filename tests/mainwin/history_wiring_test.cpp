// The history chart as the main window opens it: one at a time, current
// after every change of the figures, closed with Escape and with Exit, and
// printed through the window's printer.

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "mainwin/history_chart.h"
#include "ui/list_box.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Today 20 grams of a budget of 100; 30 grams yesterday, 150 the day before.
const std::string kRecord = recordFile("2026-12-22", "100", "20", {30, 150});
// A single group with a single food keeps the arithmetic short: Breads and then item row 0 choose
// Rye at 3 grams, which takes today's 20 grams to 23 in the Add case.
const std::string kTable = "\"Breads\",\"Rye\",1,\"slice\",3\r\n";

// Gives the first row, counted from 0, whose text equals the entry exactly, or -1 when none does.
int rowOf(const ListBox& list, std::string_view entry)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.entry(row) == entry) return row;
    }
    return -1;
}

// Ctrl+Shift+H where the main window has the focus.
void pressChartKey(frmVeltrano& window)
{
    // Keys go to the focus widget, as real typing would. The window itself stands in when nothing
    // has the focus, because keyClick needs a widget to send to.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
}

// What the chart's Copy Data puts on the clipboard.
QString copiedData(HistoryChart& chart)
{
    // The clipboard outlives a single copy, so it is emptied first: a Copy Data that wrote nothing
    // then gives an empty string and not the text of an earlier call.
    QGuiApplication::clipboard()->clear();
    chart.copyData();
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class HistoryWiringTest final : public QObject {
    Q_OBJECT

private slots:
    // The files are written before start(), so that the window opens on these figures. When the
    // QVERIFY fails, Qt Test skips the test function itself.
    void init()
    {
        m_fixture.emplace();
        m_fixture->writeFile("record.dat", kRecord);
        m_fixture->writeFile("proteintable.txt", kTable);
        QVERIFY(m_fixture->start());
    }
    void cleanup() { m_fixture.reset(); }

    void opensOneChartAndRaisesIt()
    {
        frmVeltrano& window = m_fixture->window();
        QVERIFY(!window.historyChart());
        pressChartKey(window);

        HistoryChart* chart = window.historyChart();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        QVERIFY(chart->isWindow());
        QCOMPARE(chart->parentWidget(), &window);
        QCOMPARE(chart->windowTitle(), QStringLiteral("History Chart"));
        // Days count back from today as 0, so the 150 grams of two days ago come first. The budget
        // of 100 stands in today's row alone, and the average column stays empty for so short a
        // history.
        QCOMPARE(copiedData(*chart), QStringLiteral("day,total,budget,average\n"
                                                    "2,150,,\n"
                                                    "1,30,,\n"
                                                    "0,20,100,\n"));
        // Modeless: the main window still takes input.
        QVERIFY(!QApplication::activeModalWidget());

        // Put away in the task bar, it comes back on the next press, and no
        // second one opens.
        chart->setWindowState(Qt::WindowMinimized);
        // pressChartKey() sends to whichever widget has the focus, so the main window must be
        // active again before the second press.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pressChartKey(window);
        QCOMPARE(window.historyChart(), chart);
        // The equal pointer above shows that the window still holds the first chart; the count of
        // its children shows that no second one was made beside it.
        QCOMPARE(window.findChildren<HistoryChart*>().size(), 1);
        QVERIFY(!(chart->windowState() & Qt::WindowMinimized));
        QVERIFY(chart->isVisible());
    }

    // Opened from the main window, whose entries' keys it takes too, the
    // chart's menu lists its own entries only.
    void menuListsTheChartsOwnEntries()
    {
        pressChartKey(m_fixture->window());
        HistoryChart* chart = m_fixture->window().historyChart();
        QVERIFY(chart);
        // A widget gets the application's focus only in the active window, so the activation is
        // waited for before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(chart));
        chart->chart()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), chart->chart());
        // The menu runs its own event loop: it is read and closed from inside it.
        QStringList entries;
        // Queued ahead of the key press, which does not return until the menu has closed. If no
        // menu is up when the timer fires, entries stays empty and the comparison below fails.
        QTimer::singleShot(0, chart, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (const QAction* action : menu->actions()) entries << action->text();
            menu->close();
        });
        QTest::keyClick(chart->chart(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(entries, (QStringList{QStringLiteral("&Save Image..."), QStringLiteral("&Copy Data"),
                                       QStringLiteral("&Print...")}));
    }

    // Each row pairs one kind of change with the whole CSV expected after it: 20 + 3 = 23 for the
    // added food, and a budget of 120 in place of 100 with the total left at 20.
    void followsTheFigures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("csv");
        QTest::newRow("Add") << "add"
                             << "day,total,budget,average\n2,150,,\n1,30,,\n0,23,100,\n";
        QTest::newRow("budget entry") << "budget"
                                      << "day,total,budget,average\n2,150,,\n1,30,,\n0,20,120,\n";
        // The new day moves every earlier total one day back: 150 goes from day 2 to 3, 30 from 1
        // to 2, and 20 from 0 to 1. Today starts at 0 with the budget of 100 carried over.
        QTest::newRow("new day found at a group click")
            << "rollover"
            << "day,total,budget,average\n3,150,,\n2,30,,\n1,20,,\n0,0,100,\n";
    }

    void followsTheFigures()
    {
        QFETCH(QString, change);
        QFETCH(QString, csv);
        frmVeltrano& window = m_fixture->window();
        pressChartKey(window);
        // The QPointer turns null if the chart is deleted, so the checks after the change can tell
        // a chart that was updated in place from one that was closed and opened anew.
        QPointer<HistoryChart> chart = window.historyChart();
        QVERIFY(chart);
        const int barsBefore = static_cast<int>(chart->chart()->currentGeometry().bars.size());

        auto* groups = findControl<ListBox>(window, "lstFoodGroup");
        if (change == QStringLiteral("add")) {
            QVERIFY(clickRow(*groups, rowOf(*groups, "Breads")));
            QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodItem"), 0));
            QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
        } else if (change == QStringLiteral("budget")) {
            auto* budget = findControl<QLineEdit>(window, "txtBudget");
            // The box gets the focus, is emptied and is typed into, and Return ends the entry, so
            // the budget changes by the path a user takes.
            budget->setFocus();
            budget->clear();
            QTest::keyClicks(budget, QStringLiteral("120"));
            QTest::keyClick(budget, Qt::Key_Return);
        } else {
            // The fixture's clock moves on while the window is open, and the click that follows is
            // what lets the window find the new day. Going through sys_days carries the step over
            // the end of a month or year.
            m_fixture->today = Date{std::chrono::sys_days{kToday} + std::chrono::days{1}};
            QVERIFY(clickRow(*groups, rowOf(*groups, "Breads")));
        }

        QVERIFY(chart);
        QCOMPARE(window.historyChart(), chart.data());
        QCOMPARE(copiedData(*chart), csv);
        // Only the rollover lengthens the history, from days 2 to 0 to days 3 to 0, hence one more
        // bar. The other two changes alter figures of days already drawn.
        const int newBars = change == QStringLiteral("rollover") ? 1 : 0;
        QCOMPARE(static_cast<int>(chart->chart()->currentGeometry().bars.size()), barsBefore + newBars);
    }

    void escapeClosesIt()
    {
        frmVeltrano& window = m_fixture->window();
        pressChartKey(window);
        QPointer<HistoryChart> chart = window.historyChart();
        QVERIFY(chart);
        QApplication::setActiveWindow(chart);
        QVERIFY(QTest::qWaitForWindowActive(chart));
        QTest::keyClick(chart->chart(), Qt::Key_Escape);
        // The chart is deleted, not merely hidden. That may happen only once the event loop runs,
        // which QTRY_VERIFY lets it do while it waits.
        QTRY_VERIFY(!chart);
        QVERIFY(!window.historyChart());

        // A new one opens afterwards.
        QApplication::setActiveWindow(&window);
        pressChartKey(window);
        QVERIFY(window.historyChart());
        QVERIFY(window.historyChart()->isVisible());
    }

    void exitClosesIt()
    {
        frmVeltrano& window = m_fixture->window();
        pressChartKey(window);
        QPointer<HistoryChart> chart = window.historyChart();
        QVERIFY(chart);
        QTest::mouseClick(findControl<QPushButton>(window, "cmdExit"), Qt::LeftButton);
        QTRY_VERIFY(!chart);
        // Exit saved what memory holds, as always.
        QCOMPARE(m_fixture->recordBytes(), kRecord);
    }

    void printsThroughTheWindowsPrinter()
    {
        frmVeltrano& window = m_fixture->window();
        pressChartKey(window);
        HistoryChart* chart = window.historyChart();
        QVERIFY(chart);
        QApplication::setActiveWindow(chart);
        QVERIFY(QTest::qWaitForWindowActive(chart));
        // This is the fixture's prepared answer to the print request; its route, file name and
        // folder decide the message expected below.
        m_fixture->printResult = PrintedPage{PrintedPage::Route::PdfWithoutPrinter, QStringLiteral("chart.pdf"),
                                             QStringLiteral("/home/ann")};
        QTest::keyClick(chart->chart(), Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(m_fixture->prints, 1);
        // The printed image is measured in device pixels, so the widget's logical size is
        // multiplied by the pixel ratio: at a ratio of 2, twice the width and height.
        QCOMPARE(m_fixture->printed.size(), chart->chart()->size() * chart->chart()->devicePixelRatio());
        QCOMPARE(
            m_fixture->messages,
            (QList<Message>{{QStringLiteral("No printer is set up, so the page was saved as chart.pdf in /home/ann."),
                             QStringLiteral("History Chart"), true}}));
    }

private:
    // Filled by init() and emptied by cleanup(), so the test functions use it without a check and
    // no message or print count passes from one test to the next.
    std::optional<WindowFixture> m_fixture;
};

// QTEST_MAIN supplies the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(HistoryWiringTest)
#include "history_wiring_test.moc"
