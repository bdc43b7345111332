/*
 * Turns the journal's days of use into a laid-out chart for a chosen span, and the same layout
 * into CSV lines and a summary sentence. spanEnd and spanStart fix the calendar range; spanLayout
 * gives its days slots, has placeBars scale and place the bars, then splits shared slots and draws
 * the averages by blockOf. The value range must be complete before placeBars runs, and yOf is
 * final only after it. The walks over neighbouring bars rely on the dated days being sorted by
 * date.
 */
#include "day/chart_span.h"

#include <QStringBuilder>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <chrono>

#include "journal/journal.h"
#include "ledger/numbers.h"
#include "day/chart_layout.h"
#include "text/text.h"

namespace veltrano {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

QString grams(double value) { return fromUtf8(NumberText(value)); }

int dayNumber(Date date) { return static_cast<int>(sys_days(date).time_since_epoch().count()); }

// The block of the averages a day falls in, counted from the span's start:
// equal for days averaged together.
int blockOf(ChartSpan span, Date date, Date today)
{
    switch (span) {
        // With today as day 100, days 93 to 99 give block 0 and days 86 to 92 give -1.
        case ChartSpan::TwoWeeks:
        case ChartSpan::RecordDays:
            // 7-day blocks back from yesterday, the latest block 0.
            return -((dayNumber(today) - dayNumber(date) - 1) / 7);
        // The added 7 * 100000 keeps the dividend positive for dates before 1970, where division
        // towards zero would merge two weeks. Day 3, a Sunday, gives 700006 / 7 = 100000; day 4,
        // the Monday, gives 100001.
        case ChartSpan::SixMonths:
            // Calendar weeks from Monday; day 0 of the clock was a Thursday.
            return (dayNumber(date) + 3 + 7 * 100000) / 7;
        // Counting the year in keeps equal months of different years apart: December 2023 gives
        // 24288, January 2024 gives 24289.
        case ChartSpan::Year:
        case ChartSpan::Everything:
            return static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month()));
    }
    return 0;
}

}  // namespace

bool datedEnough(const DatedHistory& history) { return static_cast<int>(history.dated.size()) >= kDailyTotalSlots + 1; }

Date spanEnd(const DatedHistory& history)
{
    Date end = history.today;
    for (const ChartDay& day : history.dated) {
        if (day.date) end = std::max(end, *day.date);
    }
    return end;
}

Date spanStart(const DatedHistory& history, ChartSpan span)
{
    const Date end = spanEnd(history);
    const sys_days today(end);
    switch (span) {
        // Both ends count, so 13 days back makes 14 slots.
        case ChartSpan::TwoWeeks:
            return Date(today - days(13));
        case ChartSpan::RecordDays:
            return Date(today - days(kDailyTotalSlots - 1));
        // Starts the day after the same date six months back: 15 July gives 16 January. Where that
        // month lacks the date, its last day stands in, so 31 August leads to 1 March.
        case ChartSpan::SixMonths: {
            const Date back = end - std::chrono::months(6);
            return Date(sys_days(back.ok() ? back : Date(back.year() / back.month() / std::chrono::last)) + days(1));
        }
        case ChartSpan::Year:
            return Date(today - days(364));
        case ChartSpan::Everything:
            break;
    }
    // The first dated entry is the earliest, as the list is sorted; with none, the span is the
    // single day `end`.
    for (const ChartDay& day : history.dated) {
        if (day.date) return std::min(*day.date, end);
    }
    return end;
}

ChartGeometry spanLayout(const DatedHistory& history, ChartSpan span, const QRectF& plot)
{
    ChartGeometry geometry;
    geometry.plot = plot;
    const Date start = spanStart(history, span);
    const int first = dayNumber(start);
    const int last = dayNumber(spanEnd(history));
    const int todayNumber = dayNumber(history.today);
    const int undatedSlots = span == ChartSpan::Everything ? static_cast<int>(history.undated.size()) : 0;
    const int slotCount = undatedSlots + (last - first + 1);

    // Starting from zero and the budget keeps the zero axis and the budget line inside the plot
    // whatever the totals are.
    geometry.low = std::min(0.0, history.todayBudget);
    geometry.high = std::max(0.0, history.todayBudget);
    std::vector<int> slotOf;
    // Pushes a bar and its slot together, so that slotOf[i] belongs to bars[i], as placeBars
    // expects.
    const auto add = [&](const ChartDay& day, int slot) {
        ChartBar bar;
        bar.total = day.total;
        bar.date = day.date;
        bar.budget = day.budget;
        bar.undated = !day.date;
        // Days of use after today (the clock moved back) count as before it: they are past days of use.
        bar.daysBefore = day.date
                             ? (dayNumber(*day.date) == todayNumber ? 0 : std::abs(todayNumber - dayNumber(*day.date)))
                             : last - first + 1;
        bar.overBudget = day.budget && day.total > *day.budget;
        geometry.low = std::min(geometry.low, day.total);
        // The axis takes what is drawn: the totals and today's budget line, not a past day's budget.
        geometry.high = std::max(geometry.high, day.total);
        geometry.bars.push_back(bar);
        slotOf.push_back(slot);
    };
    for (int index = 0; index < undatedSlots; ++index) add(history.undated[static_cast<std::size_t>(index)], index);
    for (const ChartDay& day : history.dated) {
        if (!day.date) continue;
        const int number = dayNumber(*day.date);
        if (number < first || number > last) continue;
        add(day, undatedSlots + number - first);
    }
    // Of two days of use of today's date, the later is today; the earlier is a past day.
    for (std::size_t index = 0; index + 1 < geometry.bars.size(); ++index) {
        // Bars of one date are neighbours, so looking one ahead is enough: of three, the first two
        // become past days and enter the averages, and the last stays today.
        ChartBar& bar = geometry.bars[index];
        if (bar.daysBefore == 0 && geometry.bars[index + 1].daysBefore == 0) {
            bar.daysBefore = 1;
            bar.overBudget = bar.budget && bar.total > *bar.budget;
        }
    }
    const double slot = placeBars(geometry, plot, slotOf, slotCount, history.todayBudget);
    // Two days of use of one date (the clock moved back) share its slot side by side, in their order of use.
    for (std::size_t index = 0; index < geometry.bars.size();) {
        std::size_t end = index + 1;
        while (end < geometry.bars.size() && slotOf[end] == slotOf[index]) ++end;
        const auto shared = static_cast<double>(end - index);
        // Two bars in a slot start at 0.1 and 0.5 of it, each 0.4 wide; a lone bar keeps its
        // rectangle from placeBars.
        for (std::size_t part = index; part < end && shared > 1; ++part) {
            QRectF& rect = geometry.bars[part].rect;
            const double left =
                plot.left() + (slotOf[part] + 0.1 + 0.8 * static_cast<double>(part - index) / shared) * slot;
            rect = QRectF(left, rect.top(), 0.8 * slot / shared, rect.height());
        }
        index = end;
    }

    // The averages of the dated days of use before today, block by block.
    std::size_t index = 0;
    while (index < geometry.bars.size()) {
        const ChartBar& opening = geometry.bars[index];
        if (!opening.date || opening.daysBefore == 0) {
            ++index;
            continue;
        }
        const int block = blockOf(span, *opening.date, history.today);
        double sum = 0;
        std::size_t end = index;
        int leftDay = dayNumber(*opening.date);
        int rightDay = leftDay;
        // The opening bar meets these conditions itself, so the run holds at least one bar and the
        // average below has a divisor.
        while (end < geometry.bars.size() && geometry.bars[end].date && geometry.bars[end].daysBefore > 0 &&
               blockOf(span, *geometry.bars[end].date, history.today) == block) {
            sum += geometry.bars[end].total;
            rightDay = dayNumber(*geometry.bars[end].date);
            ++end;
        }
        // Divides by days of use, not calendar days: 40 and 50 grams in one week give 45.
        const double average = sum / static_cast<double>(end - index);
        // The step spans the block's calendar days within the span and before today.
        while (leftDay > first && blockOf(span, Date(sys_days(days(leftDay - 1))), history.today) == block) --leftDay;
        // Stopping at last - 1 keeps the step out of the span's final slot, which is today's
        // unless the clock was moved back.
        while (rightDay < last - 1 && blockOf(span, Date(sys_days(days(rightDay + 1))), history.today) == block) {
            ++rightDay;
        }
        for (std::size_t inBlock = index; inBlock < end; ++inBlock) {
            geometry.bars[inBlock].hasAverage = true;
            geometry.bars[inBlock].average = average;
        }
        const double y = geometry.yOf(average);
        // The right end lies one slot further, so a block of a single day still gets a line one
        // slot wide.
        geometry.steps.push_back({block, average,
                                  QLineF(plot.left() + (undatedSlots + leftDay - first) * slot, y,
                                         plot.left() + (undatedSlots + rightDay - first + 1) * slot, y)});
        index = end;
    }
    return geometry;
}

QString spanCsv(const DatedHistory& history, ChartSpan span)
{
    QString csv = QStringLiteral("date,total,budget,average\n");
    for (const ChartBar& bar : spanLayout(history, span, QRectF(0, 0, 1, 1)).bars) {
        const QString date = bar.date ? fromUtf8(isoDateText(*bar.date)) : QStringLiteral("date not known");
        // A budget not known, or a bar without an average such as today's, leaves its field empty,
        // so the columns stay in place.
        csv += date % u',' % grams(bar.total) % u',' % (bar.budget ? grams(*bar.budget) : QString()) % u',' %
               (bar.hasAverage ? grams(bar.average) : QString()) % u'\n';
    }
    return csv;
}

QString spanSummary(const DatedHistory& history, ChartSpan span)
{
    const ChartGeometry geometry = spanLayout(history, span, QRectF(0, 0, 1, 1));
    // Over everything this counts the undated days too.
    const auto used = static_cast<int>(geometry.bars.size());
    return QStringLiteral(
               "Daily totals from %1 to %2, %3 days of use; today so far %4 grams against today's budget "
               "of %5 grams")
        .arg(fromUtf8(isoDateText(spanStart(history, span))), fromUtf8(isoDateText(spanEnd(history))),
             QString::number(used), grams(history.todayTotal), grams(history.todayBudget));
}

QStringList spanNames()
{
    // The "49 days" label is fixed text, while spanStart takes that span's length from
    // kDailyTotalSlots: change them together.
    return {QStringLiteral("Two weeks"), QStringLiteral("49 days"), QStringLiteral("Six months"),
            QStringLiteral("A year"), QStringLiteral("Everything")};
}

}  // namespace veltrano
