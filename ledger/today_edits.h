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

}  // namespace veltrano
