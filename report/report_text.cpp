#include "report/report_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "ledger/numbers.h"

namespace veltrano {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct DaySection {
    const DayList& list;
    std::string_view heading;
};

// Numbers of the report carry a leading space unless they are negative.
std::string reportNumberText(std::int16_t value)
{
    // Not `" " + NumberText(value)`: g++ 12 at -O3 takes that for an
    // overlapping copy (-Wrestrict) and a Release build with -Werror fails.
    std::string text = NumberText(value);
    if (value >= 0) text.insert(text.begin(), ' ');
    return text;
}

void appendSection(std::string& text, const DaySection& day)
{
    if (day.list.Count < 1) return;
    text.append(day.heading).append("total ").append(reportNumberText(day.list.Count)).append(" Records");
    text.append(kLineEnd);
    const int count = std::min<int>(day.list.Count, kDayListSlots);
    for (int i = 0; i < count; ++i) {
        const DietEntry& entry = day.list.Entries[static_cast<std::size_t>(i)];
        text.append(entry.Name).append(" : ").append(reportNumberText(entry.Grams)).append(kLineEnd);
    }
}

}  // namespace

std::string reportText(const DietRecords& records)
{
    const std::array<DaySection, 4> days{{
        {records.Today, "Today's Diet Records, "},
        {records.Prev, "Previous day's Diet Records, "},
        {records.Prev2, "2nd previous day's Diet Records, "},
        {records.Prev3, "3rd previous day's Diet Records, "},
    }};
    std::string text = "3 Day Diet Report";
    text.append(kLineEnd).append(kLineEnd);
    for (std::size_t i = 0; i < days.size(); ++i) {
        appendSection(text, days[i]);
        // Every day but the last closes with an empty line, listed or not.
        if (i + 1 < days.size()) text.append(kLineEnd);
    }
    return text;
}

}  // namespace veltrano
