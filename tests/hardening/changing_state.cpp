/*
 * Builds a record state from a number alone, so the same number gives the same expected bytes
 * wherever it is used, and turns a save's leftovers and outcome into values a test can compare.
 */
#include "changing_state.h"

#include <algorithm>
#include <array>

namespace veltrano::test {

namespace fs = std::filesystem;

void makeChangingState(std::uint32_t seq, DayLedger& ledger, DietRecords& records)
{
    ledger = DayLedger{};
    records = DietRecords{};
    ledger.RecordDate = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1) + std::chrono::days(seq % 3000);
    ledger.Budget = 100 + seq % 1900 + (seq % 2 == 0 ? 0 : 0.5);
    // The remainders used for the other numbers repeat as seq grows; seq taken whole keeps two
    // states apart even when their lists are empty.
    ledger.TodayTotal = seq;
    ledger.DayCount = static_cast<std::int16_t>(seq % 50);
    for (std::size_t i = 0; i < static_cast<std::size_t>(ledger.DayCount); ++i) {
        ledger.DailyTotals[i] = static_cast<std::int16_t>((seq * 31 + i) % 1000);
    }
    std::uint32_t list = 0;
    for (DayList* dayList : {&records.Today, &records.Prev, &records.Prev2, &records.Prev3}) {
        ++list;
        // For seq 1 the four lists get 20, 33, 46 and 59 entries.
        dayList->Count = static_cast<std::int16_t>((seq * 7 + list * 13) % 102);
        for (std::size_t i = 0; i < static_cast<std::size_t>(dayList->Count); ++i) {
            DietEntry& entry = dayList->Entries[i];
            // The 0 to 8 plus signs make the names differ in length from slot to slot.
            entry.Name = "Item " + std::to_string(seq) + ", list " + std::to_string(list) + ", slot " +
                         std::to_string(i) + std::string((seq + i) % 9, '+');
            entry.Grams = static_cast<std::int16_t>((seq + i) % 300);
        }
    }
}

std::vector<std::string> temporariesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".record.dat.")) {
            names.push_back(name);
        }
    }
    // A directory is read in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string saveReport(const Expected<Written>& written)
{
    if (!written) {
        return "failed: " + written.error().text;
    }
    // A folder that was not synced still counts as saved: the new file is already in place by
    // then.
    return written->folderNotSynced ? "saved, folder not synced: " + written->folderNotSynced->text : "saved";
}

}  // namespace veltrano::test
