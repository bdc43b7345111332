#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrano {

using Date = std::chrono::year_month_day;

constexpr int kDailyTotalSlots = 49;
constexpr int kDayListSlots = 101;
constexpr int kWeekAverageSlots = 7;

// The main window's day state. Budget, TodayTotal, RecordDate, DayCount and the
// first DayCount slots of DailyTotals are kept in the record file; the rest is
// derived by the rollover and the averages.
struct DayLedger {
    double Budget = 0;
    double TodayTotal = 0;
    double Balance = 0;
    Date RecordDate{};
    std::int16_t DayCount = 0;
    std::array<std::int16_t, kDailyTotalSlots> DailyTotals{};  // slot 0 newest
    std::int16_t AverageFlag = 0;
    std::array<std::optional<double>, kWeekAverageSlots> WeekAverages{};  // empty until first computed
    std::int16_t WeekCount = 0;
};

struct DietEntry {
    std::string Name;  // the bytes the food table gave, unchanged
    std::int16_t Grams = 0;

    bool operator==(const DietEntry&) const = default;
};

// Slots 0 to Count - 1 hold entries, slot 0 the newest; slots from Count on
// carry no meaning.
struct DayList {
    std::int16_t Count = 0;
    std::array<DietEntry, kDayListSlots> Entries{};
};

// The diet entries of today and of the three previous days of use.
struct DietRecords {
    DayList Today;
    DayList Prev;
    DayList Prev2;
    DayList Prev3;
};

}  // namespace veltrano
