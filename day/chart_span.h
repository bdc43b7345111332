#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "day/chart_layout.h"
#include "ledger/day_ledger.h"

namespace veltrano {

// The spans the chart shows from the journal, each ending today (spanEnd).
enum class ChartSpan { TwoWeeks, RecordDays, SixMonths, Year, Everything };

// A day of use as the chart takes it from the journal.
struct ChartDay {
    std::optional<Date> date;  // not known for the record file's older days
    double total = 0;
    std::optional<double> budget;
};

// What the journal holds for the chart: its days of use whose dates are not
// known, oldest first, then its dated days by date, today's last.
struct DatedHistory {
    std::vector<ChartDay> undated;
    std::vector<ChartDay> dated;
    Date today;
    double todayTotal = 0;  // the record file's, which the journal follows
    double todayBudget = 0;
};

// The journal tells more than the record file once it holds as many dated
// days of use as the record file keeps totals, and today.
bool datedEnough(const DatedHistory& history);

// The last calendar day the spans reach: today, or the latest dated day of
// use when the clock was moved back before it.
Date spanEnd(const DatedHistory& history);

// The first calendar day of `span` ending on spanEnd; for everything, the
// first dated day of `history`.
Date spanStart(const DatedHistory& history, ChartSpan span);

// Lays out `span` of `history` in `plot`: one slot of equal width a calendar
// day from the span's first day to spanEnd, a day without use left as a gap
// and two days of use of one date (the clock moved back) side by side in it;
// over everything the undated days first, a slot each, before the dated ones.
// Each day is held to its own budget. The averages over days of use: of the
// 7-day blocks before today on the short spans, of calendar weeks over six
// months, of calendar months over a year and over everything.
ChartGeometry spanLayout(const DatedHistory& history, ChartSpan span, const QRectF& plot);

// The span's figures as CSV: "date,total,budget,average", a line a day of use.
QString spanCsv(const DatedHistory& history, ChartSpan span);

// What the span shows, in a sentence, for a screen reader.
QString spanSummary(const DatedHistory& history, ChartSpan span);

// The names of the spans, in the order of the enum.
QStringList spanNames();

}  // namespace veltrano
