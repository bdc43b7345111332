// Feeds arbitrary bytes to the record file loader and checks, for every input:
// - no crash and no sanitizer report;
// - a refused input changes nothing;
// - after a load every count lies within the slots (0 to 49 daily totals,
//   0 to 101 entries a list) and the date is a calendar date;
// - what loads can be saved and loaded again without change.
//
// The last property is checked one cycle late on purpose. A loaded file may
// hold what the writer never produces: numbers with more than 15 significant
// digits (written back rounded to 15), names with a double quote or a lone CR
// in an unquoted field (written back in their encodable form), blanks, lone
// LFs, "+" signs. So the first save may differ from the input, and the state
// it loads into may differ from the first state, though only in those ways.
// From then on nothing may change: the state loaded from the second save
// equals the state loaded from the first, and the third save is byte for byte
// the second.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "ledger/day_ledger.h"
#include "ledger/field_writer.h"
#include "ledger/record_file.h"

namespace {

using namespace veltrano;
using veltrano::fuzz::Check;

struct State {
    DayLedger ledger;
    DietRecords records;
};

template <typename Records>
auto lists(Records& records)
{
    return std::array{&records.Today, &records.Prev, &records.Prev2, &records.Prev3};
}

bool sameList(const DayList& a, const DayList& b)
{
    if (a.Count != b.Count) {
        return false;
    }
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(a.Count); ++slot) {
        if (a.Entries[slot].Name != b.Entries[slot].Name || a.Entries[slot].Grams != b.Entries[slot].Grams) {
            return false;
        }
    }
    return true;
}

// The fields the file keeps; slots from a count on carry no meaning.
bool sameStoredState(const State& a, const State& b)
{
    if (a.ledger.RecordDate != b.ledger.RecordDate || a.ledger.Budget != b.ledger.Budget ||
        a.ledger.TodayTotal != b.ledger.TodayTotal || a.ledger.DayCount != b.ledger.DayCount) {
        return false;
    }
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(a.ledger.DayCount); ++slot) {
        if (a.ledger.DailyTotals[slot] != b.ledger.DailyTotals[slot]) {
            return false;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!sameList(*lists(a.records)[i], *lists(b.records)[i])) {
            return false;
        }
    }
    return true;
}

// Every field and slot, used or not: a refused load must leave all of them.
bool untouched(const State& a, const State& b)
{
    if (!sameStoredState(a, b) || a.ledger.DailyTotals != b.ledger.DailyTotals) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t slot = 0; slot < kDayListSlots; ++slot) {
            const DietEntry& x = lists(a.records)[i]->Entries[slot];
            const DietEntry& y = lists(b.records)[i]->Entries[slot];
            if (x.Name != y.Name || x.Grams != y.Grams) {
                return false;
            }
        }
    }
    return true;
}

void checkLimits(const State& state)
{
    Check(state.ledger.DayCount >= 0 && state.ledger.DayCount <= kDailyTotalSlots, "DayCount within 0 to 49");
    for (const DayList* list : lists(state.records)) {
        Check(list->Count >= 0 && list->Count <= kDayListSlots, "a list's Count within 0 to 101");
    }
    Check(state.ledger.RecordDate.ok(), "RecordDate is a calendar date");
}

// The writer's own layout: CR LF after every line, no other line end, and
// exactly the lines that the counts call for.
void checkLayout(const std::string& bytes, const State& state)
{
    std::size_t lines = 1 + static_cast<std::size_t>(state.ledger.DayCount) + 4;
    for (const DayList* list : lists(state.records)) {
        lines += static_cast<std::size_t>(list->Count);
    }
    std::size_t lineFeeds = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        Check(at > 0 && bytes[at - 1] == '\r', "a saved file ends its lines with CR LF only");
        ++lineFeeds;
    }
    Check(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')) == lineFeeds,
          "a saved file has no CR but those of its line ends");
    Check(lineFeeds == lines && bytes.ends_with("\r\n"), "a saved file has exactly the lines its counts call for");
}

// The first cycle: whole numbers, dates and counts come back exactly, a
// fractional number to 15 significant digits, a name in its encodable form.
bool sameAfterFirstSave(const State& loaded, const State& reloaded)
{
    const auto close = [](double a, double b) {
        return std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b));
    };
    State expected = loaded;
    for (DayList* list : lists(expected.records)) {
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(list->Count); ++slot) {
            list->Entries[slot].Name = encodableText(list->Entries[slot].Name);
        }
    }
    expected.ledger.Budget = reloaded.ledger.Budget;
    expected.ledger.TodayTotal = reloaded.ledger.TodayTotal;
    return sameStoredState(expected, reloaded) && close(loaded.ledger.Budget, reloaded.ledger.Budget) &&
           close(loaded.ledger.TodayTotal, reloaded.ledger.TodayTotal);
}

// The state that the writer's bytes load into; they must load.
State loadSaved(const std::string& bytes, const State& over)
{
    State state = over;
    Check(parseRecordFile(bytes, state.ledger, state.records).has_value(), "a saved file loads again");
    checkLimits(state);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Loading over a state that already holds data shows whether a refused
    // file leaves it alone.
    State before;
    resetToNewFile(before.ledger, before.records, std::chrono::year(2024) / 3 / 5);
    before.records.Prev.Count = 1;
    before.records.Prev.Entries[0] = {"Tuna", 110};
    before.records.Prev.Entries[100] = {"kept", 7};

    State first = before;
    if (!parseRecordFile(input, first.ledger, first.records)) {
        Check(untouched(first, before), "a refused file changes nothing");
        return 0;
    }
    checkLimits(first);

    const std::string save1 = recordFileBytes(first.ledger, first.records);
    checkLayout(save1, first);
    const State second = loadSaved(save1, before);
    Check(sameAfterFirstSave(first, second), "the first save keeps every value that the encoding can carry");

    const std::string save2 = recordFileBytes(second.ledger, second.records);
    checkLayout(save2, second);
    const State third = loadSaved(save2, before);
    Check(sameStoredState(second, third), "save then load gives back the same state");
    Check(recordFileBytes(third.ledger, third.records) == save2, "saved bytes load to the same bytes");
    return 0;
}
