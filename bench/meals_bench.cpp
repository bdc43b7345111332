// A meal of 20 foods added to today and taken back, through the model of the
// day with its two durable saves and the journal written after each, beside
// the same two record files written durably by hand, each followed by the
// same rows of the journal written by bare SQLite.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <string>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/journal_floor.h"
#include "day/day_document.h"
#include "day/journal_store.h"
#include "day/meals_store.h"
#include "ledger/record_file.h"
#include "ledger/today_edits.h"
#include "table/meals.h"

namespace veltrano::bench {

namespace {

constexpr int kMealFoods = 20;

// A record file of kToday with an empty list of today, and meals.txt with
// one meal of kMealFoods foods.
struct MealFolder {
    TemporaryFolder folder;
    RecordState empty = fullRecordState(0);
    RecordState withMeal = fullRecordState(0);
    Meal meal{"Dinner", {}};

    MealFolder()
    {
        for (int i = 0; i < kMealFoods; ++i) {
            meal.entries.push_back(DietEntry{"Food of the meal " + std::to_string(i), static_cast<std::int16_t>(i)});
        }
        writeFile(folder.path() / kRecordFileName, recordFileBytes(empty.ledger, empty.records));
        writeFile(folder.path() / kMealsFileName, mealsBytes({meal}));
        // What the add leaves: the meal's last food the newest entry.
        for (const DietEntry& entry : meal.entries) insertTodayEntry(withMeal.ledger, withMeal.records, 0, entry);
    }
};

void addMealAndUndo(benchmark::State& state)
{
    MealFolder files;
    const auto clock = [] { return QDateTime::currentDateTime(); };
    JournalStore journal(files.folder.path(), clock);
    MealsStore meals(files.folder.path(), clock);
    DayDocument day(
        files.folder.path(), [] { return kToday; }, clock, journal, meals);
    meals.open();
    if (!day.open() || meals.meals().size() != 1) {
        state.SkipWithError("the record file or meals.txt could not be read");
        return;
    }
    // As the program opens it once its window shows: each save then writes it.
    day.openJournal();
    if (!journal.journalSpan(kToday, kToday)) {
        state.SkipWithError("the journal could not be opened");
        return;
    }
    for (auto _ : state) {
        if (!day.addMeal("Dinner") || !day.undoEdit()) {
            state.SkipWithError("the meal could not be added and taken back");
            break;
        }
    }
}

void addMealAndUndoFloor(benchmark::State& state)
{
    const MealFolder files;
    const std::filesystem::path file = files.folder.path() / kRecordFileName;
    const std::string added = recordFileBytes(files.withMeal.ledger, files.withMeal.records);
    const std::string taken = recordFileBytes(files.empty.ledger, files.empty.records);
    BareJournalSave journal(files.folder.path(), files.empty.ledger, files.empty.records);
    for (auto _ : state) {
        replaceFileByHand(file, added, true);
        journal.write(files.withMeal.ledger, files.withMeal.records.Today);
        replaceFileByHand(file, taken, true);
        journal.write(files.empty.ledger, files.empty.records.Today);
    }
}

}  // namespace

}  // namespace veltrano::bench

using namespace veltrano::bench;

BENCHMARK(addMealAndUndo)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(addMealAndUndoFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runFigures(argc, argv,
                      {
                          {"A meal of 20 foods added and taken back, saved and journaled", "addMealAndUndo",
                           "addMealAndUndoFloor", 0, "<= 16 ms"},
                      });
}
