#include "ledger/today_edits.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace veltrano {

void insertTodayEntry(DayLedger& ledger, DietRecords& records, int position, DietEntry entry)
{
    DayList& today = records.Today;
    assert(today.Count < kDayListSlots && position >= 0 && position <= today.Count);
    const auto at = today.Entries.begin() + position;
    std::move_backward(at, today.Entries.begin() + today.Count, today.Entries.begin() + today.Count + 1);
    ledger.TodayTotal += entry.Grams;
    *at = std::move(entry);
    today.Count = static_cast<std::int16_t>(today.Count + 1);
}

DietEntry removeTodayEntry(DayLedger& ledger, DietRecords& records, int position)
{
    DayList& today = records.Today;
    assert(position >= 0 && position < today.Count);
    const auto at = today.Entries.begin() + position;
    DietEntry removed = std::move(*at);
    std::move(at + 1, today.Entries.begin() + today.Count, at);
    today.Count = static_cast<std::int16_t>(today.Count - 1);
    ledger.TodayTotal -= removed.Grams;
    return removed;
}

void setTodayGrams(DayLedger& ledger, DietRecords& records, int position, std::int16_t grams)
{
    DietEntry& entry = records.Today.Entries.at(static_cast<std::size_t>(position));
    assert(position < records.Today.Count);
    ledger.TodayTotal += grams - entry.Grams;
    entry.Grams = grams;
}

}  // namespace veltrano
