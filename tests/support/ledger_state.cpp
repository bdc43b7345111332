/*
 * Compares two complete ledger states for tests that expect them to be identical. The plain fields
 * are checked first, then the four day lists, and the checks are chained with ||, so the first
 * difference ends the comparison. That check has by then written its finding to a shared stream,
 * which becomes the failure message.
 */
#include "ledger_state.h"

#include <sstream>

namespace veltrano::test {

namespace {

// Names only the field, not its values, so T needs == but no way to be printed.
template <typename T>
bool differ(std::ostringstream& why, const char* field, const T& a, const T& b)
{
    if (a == b) {
        return false;
    }
    why << field << " differs";
    return true;
}

// Different counts are reported before any slot is looked at. With equal counts every slot is
// compared, also those past `Count`: two lists of one entry still differ when slot 3 holds
// "Egg",10 in one and "",0 in the other.
bool listsDiffer(std::ostringstream& why, const char* list, const DayList& a, const DayList& b)
{
    if (a.Count != b.Count) {
        why << list << ".Count " << a.Count << " vs " << b.Count;
        return true;
    }
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        if (a.Entries[i].Name != b.Entries[i].Name || a.Entries[i].Grams != b.Entries[i].Grams) {
            why << list << " slot " << i << ": \"" << a.Entries[i].Name << "\"," << a.Entries[i].Grams << " vs \""
                << b.Entries[i].Name << "\"," << b.Entries[i].Grams;
            return true;
        }
    }
    return false;
}

}  // namespace

::testing::AssertionResult sameState(const DayLedger& a, const DietRecords& ra, const DayLedger& b,
                                     const DietRecords& rb)
{
    std::ostringstream why;
    if (differ(why, "Budget", a.Budget, b.Budget) || differ(why, "TodayTotal", a.TodayTotal, b.TodayTotal) ||
        differ(why, "Balance", a.Balance, b.Balance) || differ(why, "RecordDate", a.RecordDate, b.RecordDate) ||
        differ(why, "DayCount", a.DayCount, b.DayCount) || differ(why, "DailyTotals", a.DailyTotals, b.DailyTotals) ||
        differ(why, "AverageFlag", a.AverageFlag, b.AverageFlag) ||
        differ(why, "WeekAverages", a.WeekAverages, b.WeekAverages) ||
        differ(why, "WeekCount", a.WeekCount, b.WeekCount) || listsDiffer(why, "Today", ra.Today, rb.Today) ||
        listsDiffer(why, "Prev", ra.Prev, rb.Prev) || listsDiffer(why, "Prev2", ra.Prev2, rb.Prev2) ||
        listsDiffer(why, "Prev3", ra.Prev3, rb.Prev3)) {
        return ::testing::AssertionFailure() << why.str();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace veltrano::test
