// The history chart's spans over the journal's dated days, laid out as
// plain values: the slots and gaps of each span, the days each is held to,
// the averages and the figures as CSV.

#include <QTest>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "day/chart_span.h"

using namespace veltrano;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Lays out small hand-made histories with spanLayout and compares the bars, average steps,
// tooltips and CSV with figures worked out beforehand. Today is a field of the history, so the
// clock plays no part and this one fixed date serves the three tests. In the first two tests a
// slot is 10 wide, which makes a bar's left edge its slot number times 10, plus 1. Today's bar is
// drawn in the tests that look at bars, but today stays out of the averages throughout.
constexpr Date kToday = 2026y / std::chrono::December / 22;  // a Tuesday

ChartDay dated(Date date, double total, std::optional<double> budget) { return {date, total, budget}; }

Date december(unsigned day) { return 2026y / std::chrono::December / std::chrono::day(day); }

}  // namespace

class ChartSpanTest final : public QObject {
    Q_OBJECT

private slots:
    // The 90 grams of 2026-12-01 and the undated 70 must both stay out of this span. If either got
    // in, the value axis would rise above 50 and the bar heights checked here would change.
    void twoWeeksLeaveGapsAndHoldEachDayToItsBudget()
    {
        DatedHistory history;
        history.today = kToday;
        history.todayBudget = 45;
        history.undated = {{std::nullopt, 70, std::nullopt}};  // only over everything
        history.dated = {dated(december(1), 90, 40), dated(december(20), 30, 40), dated(kToday, 50, 45)};
        // 14 slots of 10 from 2026-12-09; the value axis from 0 to 50 and a tenth more.
        const ChartGeometry geometry = spanLayout(history, ChartSpan::TwoWeeks, QRectF(0, 0, 140, 110));
        QCOMPARE(geometry.bars.size(), std::size_t{2});
        const ChartBar& earlier = geometry.bars[0];
        QCOMPARE(earlier.date, std::optional<Date>(december(20)));
        // The 20th is slot 11 counted from 0, so it spans 110 to 120, less 1 on either side. The
        // axis ends at 50 + 5 = 55 over a height of 110, or 2 for a gram: 30 grams reach 60 up
        // from the bottom, to y = 50.
        QCOMPARE(earlier.rect, QRectF(QPointF(111, 50), QPointF(119, 110)));
        QCOMPARE(earlier.overBudget, false);
        QCOMPARE(earlier.average, 30.0);
        const ChartBar& today = geometry.bars[1];
        QCOMPARE(today.daysBefore, 0);
        QCOMPARE(today.rect, QRectF(QPointF(131, 10), QPointF(139, 110)));
        QCOMPARE(today.overBudget, true);
        QCOMPARE(today.hasAverage, false);
        // The 7-day block before today, 2026-12-15 to 2026-12-21, averages its one day of use.
        QCOMPARE(geometry.steps.size(), std::size_t{1});
        // The step spans the whole block, slots 6 to 12, although a single day in it has a figure.
        // Days without one are not counted as zero: the average is 30 / 1, at y = 50, and not 30 /
        // 7.
        QCOMPARE(geometry.steps[0].line, QLineF(60, 50, 130, 50));
        QCOMPARE(barToolTip(earlier), QStringLiteral("2026-12-20: 30 grams; budget 40 grams"));
        QCOMPARE(barToolTip(today), QStringLiteral("Today so far, 2026-12-22: 50 grams; budget 45 grams"));
    }

    void everythingShowsTheUndatedDaysFirst()
    {
        DatedHistory history;
        history.today = kToday;
        history.todayBudget = 40;
        history.undated = {{std::nullopt, 10, std::nullopt}, {std::nullopt, 20, std::nullopt}};
        history.dated = {dated(december(21), 35, 40), dated(kToday, 5, 40)};
        const ChartGeometry geometry = spanLayout(history, ChartSpan::Everything, QRectF(0, 0, 40, 10));
        QCOMPARE(geometry.bars.size(), std::size_t{4});
        QCOMPARE(geometry.bars[0].undated, true);
        QCOMPARE(geometry.bars[1].undated, true);
        // The undated days take slots 0 and 1 in the order given, so the first dated day starts in
        // slot 2, at 20 + 1.
        QCOMPARE(geometry.bars[1].rect.left(), 11.0);
        QCOMPARE(geometry.bars[2].date, std::optional<Date>(december(21)));
        QCOMPARE(geometry.bars[2].rect.left(), 21.0);
        QCOMPARE(barToolTip(geometry.bars[0]), QStringLiteral("Date not known: 10 grams"));
        // A figure that does not exist is an empty field: undated days have neither budget nor
        // average, and today, still under way, has no average.
        QCOMPARE(spanCsv(history, ChartSpan::Everything), QStringLiteral("date,total,budget,average\n"
                                                                         "date not known,10,,\n"
                                                                         "date not known,20,,\n"
                                                                         "2026-12-21,35,40,35\n"
                                                                         "2026-12-22,5,40,\n"));
    }

    void longSpansAverageByWeekOrMonth_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QList<double>>("averages");
        // Mondays 2026-11-30, 2026-12-14 and 2026-12-21.
        QTest::newRow("six months by week") << static_cast<int>(ChartSpan::SixMonths) << QList<double>{35, 15, 40};
        // November has its single 40; December is (30 + 10 + 20 + 40) / 4 = 25. Counting today's
        // 99 would make it 39.8.
        QTest::newRow("a year by month") << static_cast<int>(ChartSpan::Year) << QList<double>{40, 25};
        QTest::newRow("everything by month") << static_cast<int>(ChartSpan::Everything) << QList<double>{40, 25};
    }

    void longSpansAverageByWeekOrMonth()
    {
        QFETCH(int, span);
        QFETCH(QList<double>, averages);
        DatedHistory history;
        history.today = kToday;
        history.todayBudget = 40;
        history.dated = {dated(2026y / std::chrono::November / 30, 40, 40),
                         dated(december(1), 30, 40),
                         dated(december(14), 10, 40),
                         dated(december(20), 20, 40),
                         dated(december(21), 40, 40),
                         dated(kToday, 99, 40)};
        // The span travels through the data table as an int and is turned back into a ChartSpan
        // here.
        const ChartGeometry geometry = spanLayout(history, static_cast<ChartSpan>(span), QRectF(0, 0, 400, 100));
        QList<double> found;
        for (const AverageStep& step : geometry.steps) found.append(step.average);
        QCOMPARE(found, averages);
    }
};

QTEST_GUILESS_MAIN(ChartSpanTest)
#include "chart_span_test.moc"
