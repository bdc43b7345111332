// The history chart over the journal's dated days, as a user drives it: by
// the span's choice and the arrow keys (the layout of each span as plain
// values is tested in tests/day/chart_span_test.cpp).

#include <chrono>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include "mainwin/history_chart.h"

using namespace veltrano;
using namespace std::chrono_literals;

namespace {

constexpr Date kToday = 2026y / std::chrono::December / 22;  // a Tuesday

ChartDay dated(Date date, double total, std::optional<double> budget) { return {date, total, budget}; }

// Fifty dated days from 2026-11-03 to today, each of 20 grams against a budget of 30.
DatedHistory fiftyDays()
{
    DatedHistory history;
    history.today = kToday;
    history.todayTotal = 20;
    history.todayBudget = 30;
    for (auto day = std::chrono::sys_days(2026y / std::chrono::November / 3); day <= std::chrono::sys_days(kToday);
         day += std::chrono::days(1)) {
        history.dated.push_back(dated(Date(day), 20, 30));
    }
    return history;
}

struct ChartHost {
    ChartHost()
        : window(ChartEnvironment{[](QWidget&) { return QString(); }, [](QWidget&) { return PrintedPage{}; },
                                  [](const QString&, const QString&) {}})
    {
        window.resize(640, 400);
        window.show();
        window.activateWindow();
    }
    HistoryChart window;
};

}  // namespace

class ChartSpanWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void aYoungJournalLeavesTheRecordFilesDays()
    {
        ChartHost host;
        DayLedger ledger;
        ledger.DayCount = 1;
        ledger.DailyTotals[0] = 12;
        ledger.TodayTotal = 5;
        ledger.Budget = 30;
        host.window.showLedger(ledger);
        DatedHistory young = fiftyDays();
        young.dated.erase(young.dated.begin());  // 49 dated days: no more than the record file holds
        host.window.showHistory(young);
        QVERIFY(!host.window.chart()->showsHistory());
        QVERIFY(!host.window.spanChoice()->isEnabled());
        QCOMPARE(host.window.chart()->toolTipAt(host.window.chart()->currentGeometry().bars[0].rect.center()),
                 QStringLiteral("1 day before today: 12 grams"));
    }

    void theKeysChooseTheSpanAndTellEachBar()
    {
        ChartHost host;
        host.window.showLedger(DayLedger{});
        host.window.showHistory(fiftyDays());
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QVERIFY(host.window.chart()->showsHistory());
        QCOMPARE(host.window.chart()->accessibleDescription(),
                 QStringLiteral("Daily totals from 2026-11-04 to 2026-12-22, 49 days of use; today so far 20 grams "
                                "against today's budget of 30 grams"));
        // Alt+P reaches the span; Up goes from the 49 days to two weeks.
        QTest::keyClick(&host.window, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(host.window.spanChoice()->hasFocus());
        QTest::keyClick(host.window.spanChoice(), Qt::Key_Up);
        QCOMPARE(host.window.spanChoice()->currentText(), QStringLiteral("Two weeks"));
        QCOMPARE(host.window.chart()->currentGeometry().bars.size(), std::size_t{14});

        ChartView& chart = *host.window.chart();
        chart.setFocus();
        QTest::keyClick(&chart, Qt::Key_Left);
        QCOMPARE(chart.highlighted(), 12);
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("2026-12-21: 20 grams; budget 30 grams"));
        QTest::keyClick(&chart, Qt::Key_Right);
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("Today so far, 2026-12-22: 20 grams; budget 30 grams"));
        QTest::keyClick(&chart, Qt::Key_Home);
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("2026-12-09: 20 grams; budget 30 grams"));
        // Hovering tells the same.
        const ChartGeometry geometry = chart.currentGeometry();
        QCOMPARE(chart.toolTipAt(geometry.bars[1].rect.center()),
                 QStringLiteral("2026-12-10: 20 grams; budget 30 grams"));

        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&host.window, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("date,total,budget,average\n2026-12-09,20,30,20\n")));
        QVERIFY(copied.endsWith(QStringLiteral("\n2026-12-22,20,30,\n")));
    }
};

QTEST_MAIN(ChartSpanWindowTest)
#include "chart_span_window_test.moc"
