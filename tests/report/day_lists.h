#pragma once

#include <initializer_list>

#include "ledger/day_ledger.h"

namespace veltrano::test {

// A day list holding the given entries, the first one in slot 0 (the newest).
inline DayList day(std::initializer_list<DietEntry> entries)
{
    DayList day;
    for (const DietEntry& entry : entries) day.Entries[static_cast<std::size_t>(day.Count++)] = entry;
    return day;
}

// The example of the report's documentation: two entries today, none the day
// before, one on each of the two days before that.
inline DietRecords exampleRecords()
{
    return {day({{"Eggs", 12}, {"Milk", 8}}), day({}), day({{"Tuna", 40}}), day({{"Beef", 30}})};
}

}  // namespace veltrano::test
