// Writes a record file and a journal of many days of use into a folder, as
// the program would have written them day by day, for the user guide's
// screenshots:
//
//   veltrano_sample_journal <folder> <days> <today, yyyy-mm-dd>
//
// The days end today; about one day in nine is left without use, and the
// budget is lowered once, halfway; some days go over it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"

using namespace veltrano;

namespace {

struct Food {
    const char* name;
    const char* group;
    int grams;
};

const std::vector<Food> kFoods = {
    {"Eggs, boiled", "Dairy and eggs", 12},
    {"Yoghurt, \"Greek\" style", "Dairy and eggs", 10},
    {"Chicken breast", "Meat", 31},
    {"Lentils, cooked", "Legumes", 9},
    {"Cr\xc3\xa8me fra\xc3\xae"
     "che",
     "Dairy and eggs", 3},
    {"Salmon, baked", "Fish", 25},
    {"Rye bread", "Breads", 3},
    {"Tofu, firm", "Legumes", 15},
};

int fail(const std::string& text)
{
    std::fprintf(stderr, "veltrano_sample_journal: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return fail("usage: veltrano_sample_journal <folder> <days> <today, yyyy-mm-dd>");
    const std::filesystem::path folder = argv[1];
    const int days = std::atoi(argv[2]);
    const std::optional<Date> today = isoDate(argv[3]);
    if (days < 1 || !today) return fail("the days must be a number above 0 and today a date");
    auto opened = Journal::open(folder, "sample");
    if (!opened) return fail(opened.error().text);
    Journal& journal = opened->journal;

    DayLedger ledger;
    DietRecords records;
    const std::chrono::sys_days last(*today);
    bool started = false;
    // The dates of record.dat's earlier lists, as the day carries them.
    RecordDates dates;
    for (int back = days - 1; back >= 0; --back) {
        const Date date(last - std::chrono::days(back));
        // A day in nine without use, but never today.
        if (back > 0 && (back * 7) % 9 == 4) continue;
        if (!started) {
            resetToNewFile(ledger, records, date);
            ledger.Budget = 90;
            started = true;
        } else {
            dates = datesAfterNewDay(dates, ledger.RecordDate);
            New_Day(ledger, records, date);
        }
        if (back == days / 2) ledger.Budget = 80;
        RecordDetails details;
        const int count = 2 + back % 4;
        for (int entry = 0; entry < count; ++entry) {
            const Food& food = kFoods[static_cast<std::size_t>(back * 3 + entry * 5) % kFoods.size()];
            const auto grams = static_cast<std::int16_t>(food.grams * (1 + (back + entry) % 2));
            insertTodayEntry(ledger, records, 0, {food.name, grams});
            char added[32];
            std::snprintf(added, sizeof added, "%02d:%02d:00", 7 + entry * 3, (back * 13 + entry * 7) % 60);
            details[0].insert(details[0].begin(), EntryDetails{added, food.group});
        }
        const auto level = journal.reconcileDated(ledger, records, details, dates);
        if (!level) return fail(level.error().text);
        dates = level->dates;
    }
    if (const auto written = writeRecordFile(folder, ledger, records); !written) return fail(written.error().text);
    return 0;
}
