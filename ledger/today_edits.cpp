/*
 * Edits the entry list of today or of an earlier day and moves that day's total by the same grams.
 * Each edit pairs a list helper, which shifts entries inside a fixed array and adjusts Count, with
 * a change to TodayTotal or to a DailyTotals slot. Positions and days are preconditions, stated by
 * asserts that a build with NDEBUG leaves out.
 */
#include "ledger/today_edits.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace veltrano {

namespace {

void insertInto(DayList& list, int position, DietEntry entry)
{
    assert(list.Count < kDayListSlots && position >= 0 && position <= list.Count);
    const auto at = list.Entries.begin() + position;
    // Moves from the end, as the ranges overlap: with Count 3 and position 1, slot 2 goes to 3,
    // then 1 to 2.
    std::move_backward(at, list.Entries.begin() + list.Count, list.Entries.begin() + list.Count + 1);
    *at = std::move(entry);
    list.Count = static_cast<std::int16_t>(list.Count + 1);
}

DietEntry removeFrom(DayList& list, int position)
{
    assert(position >= 0 && position < list.Count);
    const auto at = list.Entries.begin() + position;
    DietEntry removed = std::move(*at);
    // The slot after the new last entry keeps a moved-from value; Count alone marks where the list
    // ends.
    std::move(at + 1, list.Entries.begin() + list.Count, at);
    list.Count = static_cast<std::int16_t>(list.Count - 1);
    return removed;
}

// Gives the entry new grams and the change they make.
int setGrams(DayList& list, int position, std::int16_t grams)
{
    assert(position >= 0 && position < list.Count);
    DietEntry& entry = list.Entries.at(static_cast<std::size_t>(position));
    // Taken before the old grams are overwritten: 150 changed to 120 gives -30.
    const int change = grams - entry.Grams;
    entry.Grams = grams;
    return change;
}

DayList& listOf(DietRecords& records, int day)
{
    // The cast is sound because records is not const here; it keeps the choice of list by day in
    // one place.
    return const_cast<DayList&>(earlierList(std::as_const(records), day));
}

std::int16_t& earlierTotal(DayLedger& ledger, int day)
{
    // Day 1 is slot 0, so a DayCount of 2 admits days 1 and 2 but not 3.
    assert(day >= 1 && day <= ledger.DayCount);
    return ledger.DailyTotals.at(static_cast<std::size_t>(day - 1));
}

void addToEarlierTotal(DayLedger& ledger, int day, int grams)
{
    std::int16_t& total = earlierTotal(ledger, day);
    // The sum is an int and is then narrowed, so 32700 + 100 would not survive; the caller checks
    // the range first.
    total = static_cast<std::int16_t>(total + grams);
}

}  // namespace

void insertTodayEntry(DayLedger& ledger, DietRecords& records, int position, DietEntry entry)
{
    // Reads the grams before the entry is moved into the list.
    ledger.TodayTotal += entry.Grams;
    insertInto(records.Today, position, std::move(entry));
}

DietEntry removeTodayEntry(DayLedger& ledger, DietRecords& records, int position)
{
    DietEntry removed = removeFrom(records.Today, position);
    ledger.TodayTotal -= removed.Grams;
    return removed;
}

void setTodayGrams(DayLedger& ledger, DietRecords& records, int position, std::int16_t grams)
{
    ledger.TodayTotal += setGrams(records.Today, position, grams);
}

const DayList& earlierList(const DietRecords& records, int day)
{
    assert(day >= 1 && day <= 3);
    return day == 1 ? records.Prev : day == 2 ? records.Prev2 : records.Prev3;
}

void insertEarlierEntry(DayLedger& ledger, DietRecords& records, int day, int position, DietEntry entry)
{
    addToEarlierTotal(ledger, day, entry.Grams);
    insertInto(listOf(records, day), position, std::move(entry));
}

DietEntry removeEarlierEntry(DayLedger& ledger, DietRecords& records, int day, int position)
{
    // Removal comes first, since the removed entry tells how much to take off the total.
    DietEntry removed = removeFrom(listOf(records, day), position);
    addToEarlierTotal(ledger, day, -removed.Grams);
    return removed;
}

void setEarlierGrams(DayLedger& ledger, DietRecords& records, int day, int position, std::int16_t grams)
{
    addToEarlierTotal(ledger, day, setGrams(listOf(records, day), position, grams));
}

}  // namespace veltrano
