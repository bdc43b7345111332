/*
 * Checks the edits of recorded entries: inserting, removing and changing grams, for today and for
 * the three days before it. The rule throughout is that a list and its total move together:
 * today's edits adjust TodayTotal, an earlier day's edits adjust that day's slot in DailyTotals.
 * Day builds a ledger and records that agree with each other, the edit functions change both in
 * place, and listed() turns the result back into a comparable list.
 */
#include "ledger/today_edits.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace veltrano {
namespace {

using test::PrintTo;

struct Listed {
    std::string_view name;
    int grams;
    // Lets whole vectors of entries be compared, so order, names and grams are checked in one
    // step.
    bool operator==(const Listed&) const = default;
};

// Today's list of a ledger with `entries` (newest first) and their sum as total.
struct Day {
    explicit Day(const std::vector<Listed>& entries)
    {
        for (const Listed& e : entries) {
            // Count is both the next free slot and the length so far, so entries land in the order
            // given.
            records.Today.Entries[static_cast<std::size_t>(records.Today.Count++)] =
                DietEntry{std::string(e.name), static_cast<std::int16_t>(e.grams)};
            ledger.TodayTotal += e.grams;
        }
    }
    std::vector<Listed> listed() const
    {
        std::vector<Listed> out;
        // Slots from Count on may hold leftovers of removed entries and are not part of the list.
        for (std::size_t i = 0; i < static_cast<std::size_t>(records.Today.Count); ++i) {
            out.push_back({records.Today.Entries[i].Name, records.Today.Entries[i].Grams});
        }
        return out;
    }
    DayLedger ledger;
    DietRecords records;
};

// 12 + 8 + 40 = 60, the total that the checks below start from.
const std::vector<Listed> kThree = {{"Eggs", 12}, {"Milk", 8}, {"Tuna", 40}};

struct RemoveCase {
    const char* name;
    int position;
    Listed removed;
    std::vector<Listed> left;
};

const RemoveCase kRemoveCases[] = {
    {"Newest", 0, {"Eggs", 12}, {{"Milk", 8}, {"Tuna", 40}}},
    {"Middle", 1, {"Milk", 8}, {{"Eggs", 12}, {"Tuna", 40}}},
    {"Oldest", 2, {"Tuna", 40}, {{"Eggs", 12}, {"Milk", 8}}},
};

class RemoveTodayEntryTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTodayEntryTest, TakesTheEntryAndItsGramsOut)
{
    const RemoveCase& c = GetParam();
    Day day(kThree);
    const DietEntry removed = removeTodayEntry(day.ledger, day.records, c.position);
    EXPECT_EQ((Listed{removed.Name, removed.Grams}), c.removed);
    EXPECT_EQ(day.listed(), c.left);
    // Removing Eggs, for example, leaves 60 - 12 = 48. The removed entry is returned whole, which
    // is what makes putting it back possible.
    EXPECT_EQ(day.ledger.TodayTotal, 60 - c.removed.grams);

    // Putting it back where it was restores the list and the total.
    insertTodayEntry(day.ledger, day.records, c.position, removed);
    EXPECT_EQ(day.listed(), kThree);
    EXPECT_EQ(day.ledger.TodayTotal, 60);
}

INSTANTIATE_TEST_SUITE_P(Positions, RemoveTodayEntryTest, ::testing::ValuesIn(kRemoveCases), test::CaseName());

TEST(InsertTodayEntryTest, NewestGoesFirstAndAddsItsGrams)
{
    Day day(kThree);
    insertTodayEntry(day.ledger, day.records, 0, DietEntry{"Pita", 6});
    EXPECT_EQ(day.listed(), (std::vector<Listed>{{"Pita", 6}, {"Eggs", 12}, {"Milk", 8}, {"Tuna", 40}}));
    EXPECT_EQ(day.ledger.TodayTotal, 66);
}

TEST(InsertTodayEntryTest, FillsTheLastSlot)
{
    Day day({});
    // Each insert at position 0 pushes the earlier ones back, so the first entry, "0", ends in
    // slot 100 and the last, "100", in slot 0. At one gram each the total equals the number of
    // slots.
    for (int i = 0; i < kDayListSlots; ++i) {
        insertTodayEntry(day.ledger, day.records, 0, DietEntry{std::to_string(i), 1});
    }
    EXPECT_EQ(day.records.Today.Count, kDayListSlots);
    EXPECT_EQ(day.records.Today.Entries[0].Name, "100");
    EXPECT_EQ(day.records.Today.Entries[100].Name, "0");
    EXPECT_EQ(day.ledger.TodayTotal, kDayListSlots);
}

TEST(SetTodayGramsTest, TotalMovesByTheDifference)
{
    Day day(kThree);
    // Milk goes from 8 to 20, so the total is 60 + 12 = 72. Tuna from 40 to -5 then takes off 45,
    // leaving 27: negative grams are counted as they are. Undoing both steps returns to 60.
    setTodayGrams(day.ledger, day.records, 1, 20);
    EXPECT_EQ(day.listed(), (std::vector<Listed>{{"Eggs", 12}, {"Milk", 20}, {"Tuna", 40}}));
    EXPECT_EQ(day.ledger.TodayTotal, 72);
    setTodayGrams(day.ledger, day.records, 2, -5);
    EXPECT_EQ(day.ledger.TodayTotal, 27);
    setTodayGrams(day.ledger, day.records, 2, 40);
    setTodayGrams(day.ledger, day.records, 1, 8);
    EXPECT_EQ(day.listed(), kThree);
    EXPECT_EQ(day.ledger.TodayTotal, 60);
}

// The three earlier days, each with its history slot: the edit of day `day`
// moves DailyTotals slot day - 1 only, and no other list or total.
class EarlierEditTest : public ::testing::TestWithParam<int> {};

TEST_P(EarlierEditTest, EachEditMovesThatDaysSlot)
{
    const int day = GetParam();
    DayLedger ledger;
    DietRecords records;
    ledger.DayCount = 3;
    ledger.DailyTotals = {30, 40, 50};
    ledger.TodayTotal = 7;
    insertEarlierEntry(ledger, records, day, 0, DietEntry{"Tuna", 25});
    insertEarlierEntry(ledger, records, day, 1, DietEntry{"Milk", 8});
    setEarlierGrams(ledger, records, day, 1, 10);
    std::array<std::int16_t, 3> expected = {30, 40, 50};
    // A reference into `expected`, so the later changes go straight into the array compared. Day 1
    // is slot 0.
    std::int16_t& changed = expected.at(static_cast<std::size_t>(day - 1));
    // Tuna's 25 and Milk's final 10. Milk went in with 8 and was then raised by 2; for day 1 the
    // slot goes from 30 to 65, and back to 40 once Tuna is removed.
    changed = static_cast<std::int16_t>(changed + 35);
    EXPECT_EQ((std::array<std::int16_t, 3>{ledger.DailyTotals[0], ledger.DailyTotals[1], ledger.DailyTotals[2]}),
              expected);
    const DayList& list = earlierList(records, day);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.Entries[0], (DietEntry{"Tuna", 25}));
    EXPECT_EQ(list.Entries[1], (DietEntry{"Milk", 10}));
    EXPECT_EQ(removeEarlierEntry(ledger, records, day, 0), (DietEntry{"Tuna", 25}));
    changed = static_cast<std::int16_t>(changed - 25);
    EXPECT_EQ((std::array<std::int16_t, 3>{ledger.DailyTotals[0], ledger.DailyTotals[1], ledger.DailyTotals[2]}),
              expected);
    EXPECT_EQ(ledger.TodayTotal, 7);
    // Milk is the one entry left across all four lists, so no edit reached another day.
    EXPECT_EQ(records.Today.Count + records.Prev.Count + records.Prev2.Count + records.Prev3.Count, 1);
}

INSTANTIATE_TEST_SUITE_P(Days, EarlierEditTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace veltrano
