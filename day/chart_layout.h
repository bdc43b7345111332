#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "ledger/day_ledger.h"

namespace veltrano {

// One bar of the chart: a past day of use, or today so far.
struct ChartBar {
    int daysBefore = 0;  // 0 is today
    double total = 0;
    double average = 0;  // of the day's 7-day block, when hasAverage
    bool hasAverage = false;
    bool overBudget = false;  // over the day's budget: today's alone in the record file
    QRectF rect;              // from the zero axis up, or down for a negative total
    // From the journal: the day's date and budget, or a day whose date is not known.
    std::optional<Date> date;
    std::optional<double> budget;
    bool undated = false;
};

// One step of the 7-day averages: block k covers the days 7k + 1 to 7k + 7
// before today.
struct AverageStep {
    int block = 0;
    double average = 0;
    QLineF line;
};

// Where everything lies in a plot area, in the area's logical coordinates.
struct ChartGeometry {
    QRectF plot;
    double low = 0;              // the value at the plot's bottom edge
    double high = 0;             // the value at its top edge
    std::vector<ChartBar> bars;  // oldest on the left, today last
    QLineF budgetLine;
    std::vector<AverageStep> steps;  // block 0, the latest, first

    // The y of `value` in the plot.
    double yOf(double value) const;
};

// The part of a layout shared by every span, once the bars hold their totals
// and `geometry` the lowest and highest value: a tenth of the span above the
// highest (a span of at least 1), bar i in the middle four fifths of slot
// `slotOf[i]` of `slotCount` across `plot`, from 0 to its total, and the
// budget line at `budget`. Returns a slot's width.
double placeBars(ChartGeometry& geometry, const QRectF& plot, const std::vector<int>& slotOf, int slotCount,
                 double budget);

// Grams without a locale and without needless decimals: "45", "55.5", "-3".
QString chartGrams(double value);

// "3 days before today: 45 grams", or today's.
QString barToolTip(const ChartBar& bar);

}  // namespace veltrano
