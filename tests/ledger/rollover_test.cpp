/*
 * Drives the ledger's day change and its helpers with small hand-built states. withHistory and
 * listOf fill a DayLedger or a DayList, a test sets the remaining fields, calls one of
 * Get_Averages, New_Day, isNewDay or Get_Balance, and reads the same objects back, since the
 * results are written in place. New_Day is seen to file today's total in slot 0, refresh the
 * averages from the lengthened history, move the entry lists back one day and start the new date
 * with a full balance. Where many inputs share one check, a table of named cases feeds a
 * parameterised test.
 */
#include "ledger/rollover.h"

#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace veltrano {
namespace {

using test::PrintTo;
using namespace std::chrono_literals;

using Averages = std::array<std::optional<double>, kWeekAverageSlots>;

// A ledger whose history holds `totals`, newest first.
DayLedger withHistory(const std::vector<std::int16_t>& totals)
{
    DayLedger ledger;
    // DayCount tells the code how many leading slots are real. The copy below has no bounds check,
    // so `totals` must not be longer than DailyTotals.
    ledger.DayCount = static_cast<std::int16_t>(totals.size());
    std::copy(totals.begin(), totals.end(), ledger.DailyTotals.begin());
    return ledger;
}

// `days` totals, each 7-day block i holding 10 * (i + 1) on every day.
std::vector<std::int16_t> blocks(int days)
{
    std::vector<std::int16_t> totals;
    for (int i = 0; i < days; ++i) {
        // Days 0 to 6 give 10, days 7 to 13 give 20, so each block has its own average and a block
        // read from the wrong offset shows up.
        totals.push_back(static_cast<std::int16_t>(10 * (i / 7 + 1)));
    }
    return totals;
}

struct AveragesCase {
    const char* name;
    std::vector<std::int16_t> totals;
    std::int16_t averageFlag;
    std::int16_t weekCount;
    // Slots left out of the braces are empty optionals, so comparing the whole array also proves
    // that no extra average was written.
    Averages averages;
};

// The sum is divided by 7 and floored: 455 / 7 is 65, 456 / 7 is 65.14 and still 65, and -1 / 7
// gives -1 where plain integer division would give 0. Seven totals of 32767 add up to 229369, so
// the sum needs a type wider than the 16-bit slots. With 20 days, the six days past the second
// block hold 30 and must not yield a third average.
const AveragesCase kAveragesCases[] = {
    {"NoHistory", {}, 0, 0, {}},
    {"SixDays", {60, 70, 80, 65, 75, 50}, 0, 0, {}},
    {"SevenDaysSum455", {60, 70, 80, 65, 75, 50, 55}, 1, 1, {65}},
    {"SevenDaysSum456FloorsDown", {60, 70, 80, 65, 75, 50, 56}, 1, 1, {65}},
    {"NegativeSumFloorsTowardMinusInfinity", {-1, 0, 0, 0, 0, 0, 0}, 1, 1, {-1}},
    {"SumBeyond16Bits", {32767, 32767, 32767, 32767, 32767, 32767, 32767}, 1, 1, {32767}},
    {"SumBelow16Bits", {-32768, -32768, -32768, -32768, -32768, -32768, -32768}, 1, 1, {-32768}},
    {"FourteenDaysTwoBlocks", blocks(14), 1, 2, {10, 20}},
    {"TwentyDaysStillTwoBlocks", blocks(20), 1, 2, {10, 20}},
    {"FortyNineDaysSevenBlocks", blocks(49), 1, 7, {10, 20, 30, 40, 50, 60, 70}},
};

class AveragesTest : public ::testing::TestWithParam<AveragesCase> {};

TEST_P(AveragesTest, AveragesCompleteWeekBlocks)
{
    const AveragesCase& c = GetParam();
    DayLedger ledger = withHistory(c.totals);
    ledger.TodayTotal = 9999;  // today never takes part
    Get_Averages(ledger);
    EXPECT_EQ(ledger.AverageFlag, c.averageFlag);
    EXPECT_EQ(ledger.WeekCount, c.weekCount);
    EXPECT_EQ(ledger.WeekAverages, c.averages);
}

INSTANTIATE_TEST_SUITE_P(Rollover, AveragesTest, ::testing::ValuesIn(kAveragesCases), test::CaseName());

// The parameterised cases are registered under the prefix Rollover/, so the plain tests of this
// name form a suite of their own.
TEST(AveragesTest, FewerThanSevenDaysKeepEarlierAverages)
{
    DayLedger ledger = withHistory(blocks(6));
    ledger.WeekAverages[0] = 65;
    ledger.WeekCount = 1;
    ledger.AverageFlag = 1;
    Get_Averages(ledger);
    // Too short a history clears the flag and leaves the old average and WeekCount in place, so
    // those two alone do not tell whether the averages are current.
    EXPECT_EQ(ledger.AverageFlag, 0);
    EXPECT_EQ(ledger.WeekAverages[0], 65);
    EXPECT_EQ(ledger.WeekCount, 1);
}

TEST(AveragesTest, BlocksFromWeekCountOnAreNotTouched)
{
    DayLedger ledger = withHistory(blocks(14));
    // Fourteen days fill slots 0 and 1. Slot 2 keeps its old 99, so a reader has to stop at
    // WeekCount.
    ledger.WeekAverages[2] = 99;
    Get_Averages(ledger);
    EXPECT_EQ(ledger.WeekAverages, (Averages{10, 20, 99}));
}

TEST(AveragesTest, DamagedDayCountReadsOnlyTheSlots)
{
    DayLedger ledger = withHistory(blocks(49));
    // 120 / 7 would be 17 blocks, far past the 49 daily totals and the 7 averages; the count has
    // to be limited before any slot is read.
    ledger.DayCount = 120;
    Get_Averages(ledger);
    EXPECT_EQ(ledger.WeekCount, 7);
    EXPECT_EQ(ledger.WeekAverages[6], 70);
}

TEST(NewDayTest, FirstRolloverOfANewFile)
{
    DayLedger ledger;
    DietRecords records;
    ledger.RecordDate = 2024y / 3 / 5;
    ledger.Budget = 700;
    ledger.TodayTotal = 35;
    // 700 - 35. After the rollover the balance must be worked out again from a total of 0, giving
    // 700.
    ledger.Balance = 665;
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(ledger.DayCount, 1);
    EXPECT_EQ(ledger.DailyTotals[0], 35);
    EXPECT_EQ(ledger.AverageFlag, 0);
    EXPECT_EQ(ledger.WeekAverages, Averages{});
    EXPECT_EQ(ledger.TodayTotal, 0);
    EXPECT_EQ(ledger.Balance, 700);
    EXPECT_EQ(ledger.RecordDate, 2024y / 3 / 6);
}

TEST(NewDayTest, SeventhDayBringsTheFirstAverage)
{
    // Six past days and today's 60 make seven, with a sum of 455 and an average of 65. This holds
    // only if New_Day files today before it computes the averages.
    DayLedger ledger = withHistory({70, 80, 65, 75, 50, 55});
    DietRecords records;
    ledger.TodayTotal = 60;
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(ledger.DayCount, 7);
    EXPECT_EQ(ledger.AverageFlag, 1);
    EXPECT_EQ(ledger.WeekCount, 1);
    EXPECT_EQ(ledger.WeekAverages, Averages{65});
}

TEST(NewDayTest, FullHistorySlidesAndLosesTheOldestDay)
{
    std::vector<std::int16_t> totals;
    for (std::int16_t i = 0; i < kDailyTotalSlots; ++i) {
        // Slots 0 to 48 hold 100 to 148, all different. After the slide slot 48 holds 147 and 148
        // is gone; shifting in the wrong direction would repeat one value down the array and fail
        // the loop below.
        totals.push_back(static_cast<std::int16_t>(100 + i));
    }
    DayLedger ledger = withHistory(totals);
    DietRecords records;
    ledger.TodayTotal = 7;
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(ledger.DayCount, 49);
    EXPECT_EQ(ledger.DailyTotals[0], 7);
    for (std::size_t i = 1; i < kDailyTotalSlots; ++i) {
        EXPECT_EQ(ledger.DailyTotals[i], 100 + static_cast<int>(i) - 1) << "slot " << i;
    }
}

// Many days without use still make one rollover: no zero totals in between.
TEST(NewDayTest, DaysWithoutUseLeaveNoTrace)
{
    DayLedger ledger = withHistory({50});
    DietRecords records;
    ledger.RecordDate = 2024y / 3 / 5;
    ledger.TodayTotal = 40;
    New_Day(ledger, records, 2024y / 3 / 8);
    EXPECT_EQ(ledger.DayCount, 2);
    EXPECT_EQ(ledger.DailyTotals[0], 40);
    EXPECT_EQ(ledger.DailyTotals[1], 50);
    EXPECT_EQ(ledger.RecordDate, 2024y / 3 / 8);
}

// TodayTotal is a double but a history slot has 16 bits, so filing has to round and limit it.
struct FiledTotalCase {
    const char* name;
    double todayTotal;
    std::int16_t filed;
};

// Halves go to the even neighbour: 70.5 to 70, 71.5 to 72. 32767.5 would round to 32768, one above
// the top, so the limit must hold for the rounded value too. Converting an out-of-range double
// straight to a 16-bit integer is undefined behaviour.
const FiledTotalCase kFiledTotalCases[] = {
    {"Whole", 735, 735},
    {"HalfToEvenDown", 70.5, 70},
    {"HalfToEvenUp", 71.5, 72},
    {"AboveSixteenBitsClamped", 40000, 32767},
    {"HalfAboveTopClamped", 32767.5, 32767},
    {"BelowSixteenBitsClamped", -40000, -32768},
};

class FiledTotalTest : public ::testing::TestWithParam<FiledTotalCase> {};

TEST_P(FiledTotalTest, TodayTotalIsFiledAsSixteenBits)
{
    DayLedger ledger;
    DietRecords records;
    ledger.TodayTotal = GetParam().todayTotal;
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(ledger.DailyTotals[0], GetParam().filed);
}

INSTANTIATE_TEST_SUITE_P(Rollover, FiledTotalTest, ::testing::ValuesIn(kFiledTotalCases), test::CaseName());

DayList listOf(std::initializer_list<DietEntry> entries)
{
    DayList list;
    list.Count = static_cast<std::int16_t>(entries.size());
    // Entries keep the order given, newest first. The copy is unchecked, so the list must fit in
    // the slots of a DayList.
    std::copy(entries.begin(), entries.end(), list.Entries.begin());
    return list;
}

void expectList(const DayList& list, std::initializer_list<DietEntry> entries, const char* which)
{
    // A wrong count ends this function before the loop compares slots that do not belong to the
    // list. The calling test still goes on to its next list, and `which` tells the failures apart.
    ASSERT_EQ(list.Count, static_cast<std::int16_t>(entries.size())) << which;
    std::size_t i = 0;
    for (const DietEntry& entry : entries) {
        EXPECT_EQ(list.Entries[i].Name, entry.Name) << which << " slot " << i;
        EXPECT_EQ(list.Entries[i].Grams, entry.Grams) << which << " slot " << i;
        ++i;
    }
}

TEST(NewDayTest, ListsMoveBackOneDayNewestFirst)
{
    DayLedger ledger;
    DietRecords records;
    // Neighbouring lists differ in length, so entries moved without their Count are noticed. The
    // oldest list has to be overwritten first: moving Today into Prev before Prev is saved would
    // lose Chicken. Cheese drops out at the end.
    records.Today = listOf({{"Milk", 34}, {"Eggs", 12}});
    records.Prev = listOf({{"Chicken", 98}});
    records.Prev2 = listOf({{"Tuna", 40}, {"Rice", 5}, {"Beans", 15}});
    records.Prev3 = listOf({{"Cheese", 7}});
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(records.Today.Count, 0);
    expectList(records.Prev, {{"Milk", 34}, {"Eggs", 12}}, "Prev");
    expectList(records.Prev2, {{"Chicken", 98}}, "Prev2");
    expectList(records.Prev3, {{"Tuna", 40}, {"Rice", 5}, {"Beans", 15}}, "Prev3");
}

// A day with nothing entered still takes its place in the sequence; skipping it would leave
// Chicken in Prev under the wrong day.
TEST(NewDayTest, DayWithoutEntriesBecomesAnEmptyPrev)
{
    DayLedger ledger;
    DietRecords records;
    records.Prev = listOf({{"Chicken", 98}});
    records.Prev2 = listOf({{"Tuna", 40}});
    records.Prev3 = listOf({{"Cheese", 7}});
    New_Day(ledger, records, 2024y / 3 / 6);
    expectList(records.Prev, {}, "Prev");
    expectList(records.Prev2, {{"Chicken", 98}}, "Prev2");
    expectList(records.Prev3, {{"Tuna", 40}}, "Prev3");
}

TEST(NewDayTest, FullListsMoveWhole)
{
    DayLedger ledger;
    DietRecords records;
    records.Today.Count = kDayListSlots;
    // Index 100 is the last slot, so a move that stops one short loses this name.
    records.Today.Entries[100] = {"last", 100};
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(records.Prev.Count, kDayListSlots);
    EXPECT_EQ(records.Prev.Entries[100].Name, "last");
}

// Counts outside their slots can only come from a damaged state; the
// rollover then stays inside the slots.
TEST(NewDayTest, DamagedCountsAreClampedToTheSlots)
{
    DayLedger ledger;
    DietRecords records;
    // 120 is cut to a full history, which stays at 49 after the new day is filed. Likewise 300
    // becomes the slot count and -4 becomes 0.
    ledger.DayCount = 120;
    records.Today.Count = 300;
    records.Prev.Count = -4;
    New_Day(ledger, records, 2024y / 3 / 6);
    EXPECT_EQ(ledger.DayCount, 49);
    EXPECT_EQ(records.Prev.Count, kDayListSlots);
    EXPECT_EQ(records.Prev2.Count, 0);

    // A negative count is taken as an empty history, and the day just filed makes it 1.
    ledger.DayCount = -5;
    New_Day(ledger, records, 2024y / 3 / 7);
    EXPECT_EQ(ledger.DayCount, 1);
}

struct NewDayCase {
    const char* name;
    Date today;
    bool newDay;
};

// The check is for a different date, not a later one: with RecordDate at 5 March, a clock set back
// to 4 March also starts a new day.
const NewDayCase kNewDayCases[] = {
    {"SameDay", 2024y / 3 / 5, false},
    {"NextDay", 2024y / 3 / 6, true},
    {"WeekLater", 2024y / 3 / 12, true},
    {"ClockSetBack", 2024y / 3 / 4, true},
};

class IsNewDayTest : public ::testing::TestWithParam<NewDayCase> {};

TEST_P(IsNewDayTest, AnyOtherDateIsANewDay)
{
    DayLedger ledger;
    ledger.RecordDate = 2024y / 3 / 5;
    EXPECT_EQ(isNewDay(ledger, GetParam().today), GetParam().newDay);
}

INSTANTIATE_TEST_SUITE_P(Rollover, IsNewDayTest, ::testing::ValuesIn(kNewDayCases), test::CaseName());

struct BalanceCase {
    const char* name;
    double budget;
    double todayTotal;
    double balance;
};

// The balance may go below zero, 700 - 735 = -35, and keeps its fraction. These values are exact
// in binary, so a plain equality check is enough.
const BalanceCase kBalanceCases[] = {
    {"OverBudget", 700, 735, -35},
    {"FractionalBudget", 70.5, 20, 50.5},
};

class BalanceTest : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceTest, BalanceIsBudgetLessToday)
{
    DayLedger ledger;
    ledger.Budget = GetParam().budget;
    ledger.TodayTotal = GetParam().todayTotal;
    Get_Balance(ledger);
    EXPECT_EQ(ledger.Balance, GetParam().balance);
}

INSTANTIATE_TEST_SUITE_P(Rollover, BalanceTest, ::testing::ValuesIn(kBalanceCases), test::CaseName());

}  // namespace
}  // namespace veltrano
