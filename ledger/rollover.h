#pragma once

#include "ledger/day_ledger.h"

namespace veltrano {

// Closes the current day and opens `today`: files TodayTotal into the history,
// moves the day lists back by one day, empties today, brings the averages up to
// date. The caller shows the "New Day" message before and saves after.
void New_Day(DayLedger& ledger, DietRecords& records, Date today);

// The latest 7-day average and the averages of the earlier 7-day blocks.
void Get_Averages(DayLedger& ledger);

// Balance := Budget - TodayTotal.
void Get_Balance(DayLedger& ledger);

// The callers roll over whenever the dates differ, also when the clock went back.
inline bool isNewDay(const DayLedger& ledger, Date today) { return ledger.RecordDate != today; }

}  // namespace veltrano
