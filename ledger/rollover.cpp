#include "ledger/rollover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "ledger/numbers.h"

namespace veltrano {

namespace {

// A loaded file keeps the counts within their slots; these clamps keep a
// damaged state from reaching past them all the same.
int dayCountOf(const DayLedger& ledger) { return std::clamp<int>(ledger.DayCount, 0, kDailyTotalSlots); }

int countOf(const DayList& list) { return std::clamp<int>(list.Count, 0, kDayListSlots); }

// Today's total as a 16-bit history slot: rounded half to even, and clamped
// into the range when the day went past it.
std::int16_t filedTotal(double total)
{
    if (const auto whole = ToInt16(total)) {
        return *whole;
    }
    return total < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
}

// Slots beyond the source's count keep their old contents.
void copyList(const DayList& from, DayList& to)
{
    const int count = countOf(from);
    std::copy_n(from.Entries.begin(), count, to.Entries.begin());
    to.Count = static_cast<std::int16_t>(count);
}

// The floor of the mean of DailyTotals slots 7 * block to 7 * block + 6.
double blockAverage(const DayLedger& ledger, int block)
{
    const auto first = ledger.DailyTotals.begin() + 7 * block;
    const long sum = std::accumulate(first, first + 7, 0L);
    return std::floor(static_cast<double>(sum) / 7.0);
}

}  // namespace

void New_Day(DayLedger& ledger, DietRecords& records, Date today)
{
    const int dayCount = std::min(dayCountOf(ledger) + 1, kDailyTotalSlots);
    ledger.DayCount = static_cast<std::int16_t>(dayCount);
    // Slot 0 moves to 1 and so on; at 49 days the oldest, slot 48, is lost.
    std::copy_backward(ledger.DailyTotals.begin(), ledger.DailyTotals.begin() + dayCount - 1,
                       ledger.DailyTotals.begin() + dayCount);
    ledger.DailyTotals[0] = filedTotal(ledger.TodayTotal);

    // Oldest first, so that no list is overwritten before it has been copied.
    copyList(records.Prev2, records.Prev3);
    copyList(records.Prev, records.Prev2);
    copyList(records.Today, records.Prev);
    records.Today.Count = 0;

    ledger.RecordDate = today;
    ledger.TodayTotal = 0;
    ledger.Balance = ledger.Budget;
    Get_Averages(ledger);
}

void Get_Averages(DayLedger& ledger)
{
    const int dayCount = dayCountOf(ledger);
    if (dayCount < 7) {
        ledger.AverageFlag = 0;
        return;
    }
    ledger.AverageFlag = 1;
    // Block 0 is the latest seven days; blocks from WeekCount on keep their values.
    ledger.WeekCount = static_cast<std::int16_t>(dayCount / 7);
    for (int block = 0; block < ledger.WeekCount; ++block) {
        ledger.WeekAverages[static_cast<std::size_t>(block)] = blockAverage(ledger, block);
    }
}

void Get_Balance(DayLedger& ledger) { ledger.Balance = ledger.Budget - ledger.TodayTotal; }

}  // namespace veltrano
