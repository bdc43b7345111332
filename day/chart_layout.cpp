/*
 * Turns a chart's value range and its bars' totals into rectangles and a budget line, and words
 * the tooltip of a bar. The caller first fills the geometry with its plot, range and bars.
 * placeBars then settles the range, and from there on yOf gives final heights for further lines,
 * such as averages.
 */
#include "day/chart_layout.h"

#include <QPointF>
#include <QStringBuilder>
#include <algorithm>

#include "journal/journal.h"
#include "text/text.h"

namespace veltrano {

namespace {

QString daysBeforeToday(int days)
{
    return days == 1 ? QStringLiteral("1 day before today") : QStringLiteral("%1 days before today").arg(days);
}

}  // namespace

QString chartGrams(double value) { return QString::number(value, 'g', 10); }

double ChartGeometry::yOf(double value) const { return plot.bottom() - (value - low) / (high - low) * plot.height(); }

// geometry.plot has to be the same rectangle as `plot` already: yOf reads the former, the x
// positions come from the latter.
double placeBars(ChartGeometry& geometry, const QRectF& plot, const std::vector<int>& slotOf, int slotCount,
                 double budget)
{
    // A range of 0 to 0 becomes 0 to 1 here and 0 to 1.1 below, so yOf does not divide by zero.
    if (geometry.high - geometry.low < 1e-9) geometry.high = geometry.low + 1;
    // A tenth of the span above the highest bar or line, so that none of them
    // runs into the plot's top edge.
    geometry.high += (geometry.high - geometry.low) / 10;
    const double slot = plot.width() / std::max(slotCount, 1);
    const double zeroY = geometry.yOf(0);
    for (std::size_t index = 0; index < geometry.bars.size(); ++index) {
        ChartBar& bar = geometry.bars[index];
        const double y = geometry.yOf(bar.total);
        // A negative total puts y below the zero axis; min and max keep the rectangle's top above
        // its bottom.
        bar.rect = QRectF(QPointF(plot.left() + (slotOf[index] + 0.1) * slot, std::min(y, zeroY)),
                          QPointF(plot.left() + (slotOf[index] + 0.9) * slot, std::max(y, zeroY)));
    }
    const double budgetY = geometry.yOf(budget);
    geometry.budgetLine = QLineF(plot.left(), budgetY, plot.right(), budgetY);
    return slot;
}

QString barToolTip(const ChartBar& bar)
{
    // Tested first, since an undated bar's daysBefore is no real distance from today.
    if (bar.undated) return QStringLiteral("Date not known: ") % chartGrams(bar.total) % QStringLiteral(" grams");
    if (bar.date) {
        const QString date = fromUtf8(isoDateText(*bar.date));
        const QString day = bar.daysBefore == 0 ? QStringLiteral("Today so far, ") % date : date;
        const QString budget = bar.budget ? QStringLiteral("; budget %1 grams").arg(chartGrams(*bar.budget))
                                          : QStringLiteral("; budget not known");
        return day % QStringLiteral(": ") % chartGrams(bar.total) % QStringLiteral(" grams") % budget;
    }
    const QString day = bar.daysBefore == 0 ? QStringLiteral("Today so far") : daysBeforeToday(bar.daysBefore);
    return day % QStringLiteral(": ") % chartGrams(bar.total) % QStringLiteral(" grams");
}

}  // namespace veltrano
