// The history chart over the journal's dated days, as a user drives it: by
// the span's choice and the arrow keys (the layout of each span as plain
// values is tested in tests/day/chart_span_test.cpp).

#include <chrono>
#include <cmath>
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
using namespace Qt::StringLiterals;

namespace {

constexpr Date kToday = 2026y / std::chrono::December / 22;  // a Tuesday

ChartDay dated(Date date, double total, std::optional<double> budget) { return {date, total, budget}; }

Date december(unsigned day) { return 2026y / std::chrono::December / std::chrono::day(day); }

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

    // The value axis reaches what is drawn, the highest total or today's
    // budget line, never a past budget that no line shows.
    void theValueAxisTakesWhatIsDrawn_data()
    {
        QTest::addColumn<int>("span");
        QTest::newRow("two weeks") << int(ChartSpan::TwoWeeks);
        QTest::newRow("a year") << int(ChartSpan::Year);
        QTest::newRow("everything") << int(ChartSpan::Everything);
    }

    void theValueAxisTakesWhatIsDrawn()
    {
        QFETCH(int, span);
        DatedHistory history = fiftyDays();
        history.dated.insert(history.dated.begin(), dated(2026y / std::chrono::March / 2, 45, 700));
        history.dated[10].budget = 700;
        history.dated[45].budget = 700;  // within two weeks: 2026-12-18
        history.todayBudget = 40;
        // From 0 to the highest total, 45, and a tenth more: the bars of 20 grams are 40 of the 99.
        const ChartGeometry geometry = spanLayout(history, static_cast<ChartSpan>(span), QRectF(0, 0, 100, 99));
        const double highest = static_cast<ChartSpan>(span) == ChartSpan::TwoWeeks ? 40 : 45;
        QCOMPARE(geometry.high, highest * 1.1);
        QCOMPARE(geometry.bars.back().rect.height(), 20 / (highest * 1.1) * 99);
    }

    // Over everything, "date not known" and the first month's label both show, neither over the other.
    void theUndatedLabelLeavesTheFirstMonthInSight_data()
    {
        QTest::addColumn<int>("undatedDays");
        QTest::addColumn<bool>("sameLine");  // the undated label on the dates' line
        QTest::newRow("49 undated days: room under them") << 49 << true;
        QTest::newRow("2 undated days: on the line below") << 2 << false;
    }

    void theUndatedLabelLeavesTheFirstMonthInSight()
    {
        QFETCH(int, undatedDays);
        QFETCH(bool, sameLine);
        DatedHistory history = fiftyDays();
        // From the first of November, so that a month begins with the dated days.
        history.dated.insert(history.dated.begin(), {dated(2026y / std::chrono::November / 1, 20, 30),
                                                     dated(2026y / std::chrono::November / 2, 20, 30)});
        history.undated.assign(static_cast<std::size_t>(undatedDays), ChartDay{std::nullopt, 10, std::nullopt});
        ChartHost host;
        host.window.showLedger(DayLedger{});
        host.window.showHistory(history);
        host.window.spanChoice()->setCurrentIndex(int(ChartSpan::Everything));
        ChartView& chart = *host.window.chart();
        const std::vector<ChartView::DateLabel> labels = chart.dateLabels(chart.currentGeometry(), 300);
        QStringList texts;
        for (const ChartView::DateLabel& label : labels) texts << label.text;
        QCOMPARE(texts, (QStringList{u"date not known"_s, u"2026-11"_s, u"2026-12"_s}));
        QCOMPARE(labels[0].rect.top() == 300, sameLine);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) QVERIFY(!labels[i].rect.intersects(labels[j].rect));
        }
        // The first month's label lies at the first dated day.
        const double firstDated = chart.currentGeometry().bars[static_cast<std::size_t>(undatedDays)].rect.left();
        QVERIFY(std::abs(labels[1].rect.center().x() - firstDated) < labels[1].rect.width());
    }

    // After the clock was moved back to 2026-12-20, a date used before, the
    // spans still reach the latest day of use, 2026-12-22, and the two days
    // of use of 2026-12-20 stand side by side in its slot, both by the keys.
    void aClockMovedBackLeavesTheLaterDaysInReach()
    {
        DatedHistory history;
        history.today = december(20);
        history.todayTotal = 5;
        history.todayBudget = 40;
        // As the journal reads them: by date, then in the order of use.
        history.dated = {dated(december(18), 10, 40), dated(december(20), 12, 40), dated(december(20), 5, 40),
                         dated(december(21), 30, 40), dated(december(22), 25, 40)};
        // Two weeks: 2026-12-09 to 2026-12-22, 14 slots of 10.
        const ChartGeometry geometry = spanLayout(history, ChartSpan::TwoWeeks, QRectF(0, 0, 140, 110));
        QCOMPARE(spanStart(history, ChartSpan::TwoWeeks), december(9));
        QCOMPARE(geometry.bars.size(), std::size_t{5});
        QStringList tips;
        for (const ChartBar& bar : geometry.bars) tips << barToolTip(bar);
        QCOMPARE(tips,
                 (QStringList{u"2026-12-18: 10 grams; budget 40 grams"_s, u"2026-12-20: 12 grams; budget 40 grams"_s,
                              u"Today so far, 2026-12-20: 5 grams; budget 40 grams"_s,
                              u"2026-12-21: 30 grams; budget 40 grams"_s, u"2026-12-22: 25 grams; budget 40 grams"_s}));
        // The slot of 2026-12-20 runs from 110 to 120: the earlier day in its left part, today in its right.
        QCOMPARE(geometry.bars[1].rect.left(), 111.0);
        QCOMPARE(geometry.bars[1].rect.right(), 115.0);
        QCOMPARE(geometry.bars[2].rect.left(), 115.0);
        QCOMPARE(geometry.bars[2].rect.right(), 119.0);
        QCOMPARE(geometry.bars[4].rect.right(), 139.0);
        QVERIFY(spanSummary(history, ChartSpan::TwoWeeks)
                    .startsWith(u"Daily totals from 2026-12-09 to 2026-12-22, 5 days"_s));

        // In the window, End reaches the latest day and Left each of the two days of 2026-12-20.
        ChartHost host;
        host.window.showLedger(DayLedger{});
        for (int day = 1; day <= 49; ++day)
            history.dated.insert(history.dated.begin(),
                                 dated(Date(std::chrono::sys_days(december(17)) - std::chrono::days(day)), 1, 40));
        host.window.showHistory(history);
        host.window.spanChoice()->setCurrentIndex(int(ChartSpan::TwoWeeks));
        ChartView& chart = *host.window.chart();
        chart.setFocus();
        QTest::keyClick(&chart, Qt::Key_End);
        QCOMPARE(chart.accessibleDescription(), u"2026-12-22: 25 grams; budget 40 grams"_s);
        QTest::keyClick(&chart, Qt::Key_Left);
        QTest::keyClick(&chart, Qt::Key_Left);
        QCOMPARE(chart.accessibleDescription(), u"Today so far, 2026-12-20: 5 grams; budget 40 grams"_s);
        QTest::keyClick(&chart, Qt::Key_Left);
        QCOMPARE(chart.accessibleDescription(), u"2026-12-20: 12 grams; budget 40 grams"_s);
    }
};

QTEST_MAIN(ChartSpanWindowTest)
#include "chart_span_window_test.moc"
