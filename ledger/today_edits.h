#pragma once

#include <cstdint>

#include "ledger/day_ledger.h"

namespace veltrano {

// Today's list takes no entry beyond this many through the program.
inline constexpr int kTodayEntryLimit = 100;

// Edits of today's list that keep TodayTotal moving with the grams listed:
// whatever an edit puts into the list or takes out of it, it adds to or takes
// from TodayTotal, so an edit and its reverse leave the total as it was.
// Positions count from 0, the newest entry. The balance is the caller's to
// bring up to date (Get_Balance).

// Puts `entry` at `position` (0 to Count), moving the later entries back by one.
// The list must hold fewer than kDayListSlots entries.
void insertTodayEntry(DayLedger& ledger, DietRecords& records, int position, DietEntry entry);

// Takes the entry at `position` (0 to Count - 1) out and gives it back.
DietEntry removeTodayEntry(DayLedger& ledger, DietRecords& records, int position);

// Gives the entry at `position` (0 to Count - 1) new grams.
void setTodayGrams(DayLedger& ledger, DietRecords& records, int position, std::int16_t grams);

// The earlier days of use: `day` 1 to 3 names Prev, Prev2 and Prev3, whose
// totals are DailyTotals slots 0 to 2 (New_Day files a day's total into slot
// 0 as it moves that day's list into Prev). Their edits move that slot with
// the grams, as today's move TodayTotal. The caller checks that the slot is
// kept (DayCount of at least `day`) and that the total stays within 16 bits.
const DayList& earlierList(const DietRecords& records, int day);
void insertEarlierEntry(DayLedger& ledger, DietRecords& records, int day, int position, DietEntry entry);
DietEntry removeEarlierEntry(DayLedger& ledger, DietRecords& records, int day, int position);
void setEarlierGrams(DayLedger& ledger, DietRecords& records, int day, int position, std::int16_t grams);

}  // namespace veltrano
