// The model of the day without a window: its steps, what they leave in memory
// and in the record file, and what they tell the windows. It runs without a
// display: the model needs no window.

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "day/day_model.h"
#include "day_host.h"
#include "ledger/record_file.h"
#include "sample_files.h"
#include "temp_folder.h"

using namespace std::chrono_literals;

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::kTuesday;
using test::Told;

class DayModelTest final : public QObject {
    Q_OBJECT

private slots:
    void balanceAfterEachStepUndoAndRedo();
    void undoAfterMidnightRollsOverAndTakesNothingBack();
    void newRecordFileEmptiesTheSteps();
    void recordReadAnewSignalsItsFigures();
    void failedSaveStaysUnsavedUntilOneSucceeds();
    void addMealPutsEveryFoodAsOneStep();
    void mealThatDoesNotFitAddsNothing();
    void damagedMealsFileIsKeptAside();
    void changingMealLeavesTodayAsItWas();
    void badMealIsRefused_data();
    void badMealIsRefused();
    void failedMealsSaveKeepsTheMeals();
    void earlierDayEditMovesItsTotalAndTheAverages();
    void earlierDayEditAfterMidnightIsKeptAndNotTakenBack();
};

namespace {

// Monday, after seven days of use (the previous day, 10 grams: Tofu, first).
const DayHost::RecordBytes kAfterAWeek{
    "#2026-03-16#,100,0,7\r\n10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n1\r\n\"Tofu\",10\r\n0\r\n0\r\n"};

}  // namespace

void DayModelTest::balanceAfterEachStepUndoAndRedo()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QCOMPARE(day.ledger().Balance, 100.0);

    struct Step {
        const char* name;
        std::function<Expected<void>()> take;
        double total;  // worked out by hand from a budget of 100
        double balance;
    };
    const std::vector<Step> steps = {
        {"add Egg 30",
         [&] {
             return day.addEntry({"Egg", 30}, QStringLiteral("Quick add"));
         },
         30, 70},
        {"add Fish 20",
         [&] {
             return day.addEntry({"Fish", 20}, QStringLiteral("Quick add"));
         },
         50, 50},
        {"change Fish to 45", [&] { return day.changeGrams(0, 45); }, 75, 25},
        {"delete Egg", [&] { return day.deleteEntry(1); }, 45, 55},
        {"undo the delete", [&] { return day.undoEdit(); }, 75, 25},
        {"undo the change", [&] { return day.undoEdit(); }, 50, 50},
        {"undo Fish", [&] { return day.undoEdit(); }, 30, 70},
        {"undo Egg", [&] { return day.undoEdit(); }, 0, 100},
        {"redo Egg", [&] { return day.redoEdit(); }, 30, 70},
        {"redo Fish", [&] { return day.redoEdit(); }, 50, 50},
        {"redo the change", [&] { return day.redoEdit(); }, 75, 25},
        {"redo the delete", [&] { return day.redoEdit(); }, 45, 55},
    };
    for (const Step& step : steps) {
        QSignalSpy changed(&day, &DayModel::changed);
        QSignalSpy recordsChanged(&day, &DayModel::recordsChanged);
        const Expected<void> taken = step.take();
        QVERIFY2(taken.has_value(), step.name);
        QVERIFY2(changed.count() > 0 && recordsChanged.count() > 0, step.name);
        QVERIFY2(day.ledger().TodayTotal == step.total, step.name);
        QVERIFY2(day.ledger().Balance == step.balance, step.name);
        QVERIFY2(host.savedLedger().TodayTotal == step.total, step.name);
    }
    QVERIFY(!day.edits().canRedo());
    QVERIFY(host.told.empty());
}

void DayModelTest::undoAfterMidnightRollsOverAndTakesNothingBack()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.edits().canUndo());

    host.today = kTuesday;
    QSignalSpy changed(&day, &DayModel::changed);
    const Expected<void> undone = day.undoEdit();
    const QString why = QStringLiteral(
        "The day has changed: today's steps now belong to the previous day and can no longer be taken back.");
    QVERIFY(!undone);
    QCOMPARE(QString::fromStdString(undone.error().text), why);
    const std::vector<Told> told = {{QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day")},
                                    {why, QStringLiteral("Today's Entries")}};
    QVERIFY(host.told == told);
    QVERIFY(changed.count() > 0);

    // Monday's Egg stays Monday's, in memory and in the file; Tuesday starts empty.
    QVERIFY(!day.edits().canUndo());
    QCOMPARE(day.ledger().RecordDate, kTuesday);
    QCOMPARE(day.ledger().TodayTotal, 0.0);
    QCOMPARE(day.ledger().Balance, 100.0);
    QCOMPARE(day.records().Today.Count, std::int16_t{0});
    QCOMPARE(day.records().Prev.Count, std::int16_t{1});
    QCOMPARE(day.ledger().DailyTotals[0], std::int16_t{30});
    const DietRecords saved = host.savedRecords();
    QCOMPARE(host.savedLedger().RecordDate, kTuesday);
    QCOMPARE(saved.Today.Count, std::int16_t{0});
    QCOMPARE(saved.Prev.Count, std::int16_t{1});
    QCOMPARE(saved.Prev.Entries[0].Name, std::string("Egg"));
    QCOMPARE(saved.Prev.Entries[0].Grams, std::int16_t{30});
}

void DayModelTest::newRecordFileEmptiesTheSteps()
{
    // Memory as a new file has it, with a step that can be done again: the
    // new file's bytes are those held, so only its making can empty the steps.
    DayHost host("700");
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(day.edits().canRedo());

    // The file goes while Veltrano runs; the next reading makes a new one.
    std::filesystem::remove(host.recordPath());
    QSignalSpy recordsChanged(&day, &DayModel::recordsChanged);
    QVERIFY(day.readAgain().has_value());
    const std::vector<Told> told = {
        {QStringLiteral("No Record Data File in home directory. A new Data File is created."),
         QStringLiteral("Data File Open")}};
    QVERIFY(host.told == told);
    QVERIFY(recordsChanged.count() > 0);
    QVERIFY(!day.edits().canUndo());
    QVERIFY(!day.edits().canRedo());
    QVERIFY(!day.redoEdit());
    QCOMPARE(day.records().Today.Count, std::int16_t{0});
    QCOMPARE(test::readBytes(host.recordPath()), test::recordFile("2026-03-16", "700", "0"));
}

void DayModelTest::recordReadAnewSignalsItsFigures()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(day.ledger().Balance, 70.0);

    // A restored copy of the file: a budget of 150 with 40 eaten.
    test::writeBytes(host.recordPath(), test::recordFile("2026-03-16", "150", "40"));
    QSignalSpy changed(&day, &DayModel::changed);
    QVERIFY(day.readAgain().has_value());
    QVERIFY(changed.count() > 0);
    QCOMPARE(day.ledger().Budget, 150.0);
    QCOMPARE(day.ledger().TodayTotal, 40.0);
    QCOMPARE(day.ledger().Balance, 110.0);
    QVERIFY(!day.edits().canUndo());

    // The same file read once more changes nothing, and says so by no signal.
    QSignalSpy unchanged(&day, &DayModel::changed);
    QVERIFY(day.readAgain().has_value());
    QCOMPARE(unchanged.count(), 0);
    QVERIFY(host.told.empty());
}

void DayModelTest::failedSaveStaysUnsavedUntilOneSucceeds()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(!day.unsaved());

    // A folder in the file's place: no save can put the file there.
    std::filesystem::remove(host.recordPath());
    std::filesystem::create_directory(host.recordPath());
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.unsaved());
    QCOMPARE(host.told.size(), std::size_t{1});
    QVERIFY(host.told[0].text.endsWith(
        QStringLiteral("Your figures are kept in memory and will be saved at the next change.")));
    QVERIFY(!day.writeRecord());
    QVERIFY(day.unsaved());

    std::filesystem::remove(host.recordPath());
    QVERIFY(day.writeRecord().has_value());
    QVERIFY(!day.unsaved());
    QCOMPARE(host.savedLedger().TodayTotal, 30.0);
    QCOMPARE(host.savedRecords().Today.Entries[0].Name, std::string("Egg"));
}

namespace {

// Breakfast: Egg 12, Rye 5, Milk 8, in the order eaten; Snack: Nuts 7.
const std::string kMeals = "\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n\"Snack\",1\r\n\"Nuts\",7\r\n";

}  // namespace

void DayModelTest::addMealPutsEveryFoodAsOneStep()
{
    DayHost host("100", kMeals);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QCOMPARE(day.meals().size(), std::size_t{2});
    QVERIFY(day.addEntry({"Fish", 20}, QStringLiteral("Quick add")).has_value());
    const std::string fishOnly = "#2026-03-16#,100,20,0\r\n1\r\n\"Fish\",20\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), fishOnly);

    QSignalSpy recordsChanged(&day, &DayModel::recordsChanged);
    QVERIFY(day.addMeal("Breakfast").has_value());
    QCOMPARE(recordsChanged.count(), 1);
    // The meal's last food is the newest entry; 20 + 12 + 5 + 8 = 45.
    const std::string withBreakfast =
        "#2026-03-16#,100,45,0\r\n4\r\n\"Milk\",8\r\n\"Rye\",5\r\n\"Egg\",12\r\n\"Fish\",20\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QCOMPARE(day.ledger().Balance, 55.0);
    QCOMPARE(day.edits().undoText(), QStringLiteral("Add meal Breakfast"));

    QVERIFY(day.undoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), fishOnly);
    QCOMPARE(day.ledger().Balance, 80.0);
    QCOMPARE(day.edits().undoText(), QStringLiteral("Quick add Fish"));
    QVERIFY(day.redoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QVERIFY(host.told.empty());
}

void DayModelTest::mealThatDoesNotFitAddsNothing()
{
    // 98 entries of 1 gram: room for 2 more, and Breakfast holds 3.
    std::string record = "#2026-03-16#,100,98,0\r\n98\r\n";
    for (int i = 0; i < 98; ++i) record += "\"Pea\",1\r\n";
    record += "0\r\n0\r\n0\r\n";
    DayHost host(DayHost::RecordBytes{record}, kMeals);
    QVERIFY(host.opened);
    DayModel& day = *host.day;

    const Expected<void> added = day.addMeal("Breakfast");
    const QString why = QStringLiteral(
        "The meal Breakfast was not added: the meal's 3 foods do not fit into today's list, which has room for 2 "
        "more of its 100 entries. Nothing was added.");
    QVERIFY(!added);
    const std::vector<Told> told = {{why, QStringLiteral("Diet Records Update")}};
    QVERIFY(host.told == told);
    QCOMPARE(test::readBytes(host.recordPath()), record);
    QCOMPARE(day.records().Today.Count, std::int16_t{98});
    QVERIFY(!day.edits().canUndo());

    // One food still fits.
    QVERIFY(day.addMeal("Snack").has_value());
    QCOMPARE(day.records().Today.Count, std::int16_t{99});
}

void DayModelTest::damagedMealsFileIsKeptAside()
{
    const std::string damaged = "\"Breakfast\",0\r\n";
    DayHost host("100", damaged);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(day.meals().empty());
    const std::filesystem::path folder = host.mealsPath().parent_path();
    const std::vector<Told> told = {
        {QStringLiteral("The meals file ") + QString::fromStdString(host.mealsPath().string()) +
             QStringLiteral(" is damaged (line 1: the count 0 is outside 1 to 100).\nIt was kept as "
                            "meals.txt.damaged-20260316-120000 in ") +
             QString::fromStdString(folder.string()) + QStringLiteral(". Veltrano starts with no meals."),
         QStringLiteral("Data File Error")}};
    QVERIFY(host.told == told);
    QVERIFY(!std::filesystem::exists(host.mealsPath()));
    QCOMPARE(test::readBytes(folder / "meals.txt.damaged-20260316-120000"), damaged);

    // The user starts again with a meal of their own.
    QVERIFY(day.saveMeal(Meal{"Snack", {{"Nuts", 7}}}).has_value());
    QCOMPARE(test::readBytes(host.mealsPath()), std::string("\"Snack\",1\r\n\"Nuts\",7\r\n"));
    QCOMPARE(host.told.size(), std::size_t{1});
}

void DayModelTest::changingMealLeavesTodayAsItWas()
{
    DayHost host("100", kMeals);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QVERIFY(day.addMeal("Breakfast").has_value());
    const std::string withBreakfast =
        "#2026-03-16#,100,25,0\r\n3\r\n\"Milk\",8\r\n\"Rye\",5\r\n\"Egg\",12\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);

    QSignalSpy mealsChanged(&day, &DayModel::mealsChanged);
    QSignalSpy recordsChanged(&day, &DayModel::recordsChanged);
    QVERIFY(day.changeMeal("Breakfast", Meal{"Breakfast", {{"Egg", 30}}}).has_value());
    QVERIFY(day.renameMeal("Breakfast", "Early").has_value());
    QCOMPARE(test::readBytes(host.mealsPath()),
             std::string("\"Early\",1\r\n\"Egg\",30\r\n\"Snack\",1\r\n\"Nuts\",7\r\n"));
    QCOMPARE(mealsChanged.count(), 2);
    QCOMPARE(recordsChanged.count(), 0);
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);

    // The step added keeps the foods it added.
    QVERIFY(day.deleteMeal("Early").has_value());
    QVERIFY(day.undoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), test::recordFile("2026-03-16", "100", "0"));
    QVERIFY(day.redoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QCOMPARE(test::readBytes(host.mealsPath()), std::string("\"Snack\",1\r\n\"Nuts\",7\r\n"));
}

void DayModelTest::badMealIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QString() << QStringLiteral("the meal has no name");
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("the meal has no name");
    QTest::newRow("taken, in other letters")
        << QStringLiteral("SNACK") << QStringLiteral("the name \"SNACK\" is already one of your meals");
    QTest::newRow("a double quote") << QStringLiteral("Big \"one\"")
                                    << QStringLiteral("the meal's name cannot hold a double quote or a line break");
}

void DayModelTest::badMealIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    DayHost host("100", kMeals);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    QSignalSpy mealsChanged(&day, &DayModel::mealsChanged);

    QVERIFY(!day.saveMeal(Meal{name.toStdString(), {{"Egg", 12}}}));
    QVERIFY(!day.renameMeal("Breakfast", name.toStdString()));
    const Told told{QStringLiteral("The meal could not be saved: ") + why + QStringLiteral(". Nothing was changed."),
                    QStringLiteral("Meals")};
    const Told toldRename{
        QStringLiteral("The meal could not be renamed: ") + why + QStringLiteral(". Nothing was changed."),
        QStringLiteral("Meals")};
    QVERIFY(host.told == std::vector<Told>({told, toldRename}));
    QCOMPARE(mealsChanged.count(), 0);
    QCOMPARE(day.meals().size(), std::size_t{2});
    QCOMPARE(test::readBytes(host.mealsPath()), kMeals);
}

void DayModelTest::failedMealsSaveKeepsTheMeals()
{
    DayHost host("100", kMeals);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    // A folder in the file's place: no save can put the file there.
    std::filesystem::remove(host.mealsPath());
    std::filesystem::create_directory(host.mealsPath());

    QVERIFY(!day.deleteMeal("Snack"));
    QCOMPARE(day.meals().size(), std::size_t{2});
    QCOMPARE(host.told.size(), std::size_t{1});
    QCOMPARE(host.told[0].title, QStringLiteral("Data File Error"));
    QVERIFY(host.told[0].text.startsWith(QStringLiteral("The meals file ") +
                                         QString::fromStdString(host.mealsPath().string()) +
                                         QStringLiteral(" could not be saved: ")));
    QVERIFY(host.told[0].text.endsWith(QStringLiteral(".\nYour meals stay as they were.")));
}

void DayModelTest::earlierDayEditMovesItsTotalAndTheAverages()
{
    DayHost host(kAfterAWeek);
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    // (10 + 20 + ... + 70) / 7
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(40));

    QVERIFY(day.addEarlierEntry(1, {"Soup", 14}).has_value());
    // (24 + 20 + ... + 70) / 7 = 294 / 7
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(42));
    QCOMPARE(day.ledger().TodayTotal, 0.0);
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,0,7\r\n24\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n2\r\n\"Soup\",14\r\n"
                         "\"Tofu\",10\r\n0\r\n0\r\n"));
    QVERIFY(day.changeEarlierGrams(1, 1, 3).has_value());
    // 17 + 20 + ... + 70 = 287
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(41));
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(day.undoEdit().has_value());
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(40));
    QCOMPARE(test::readBytes(host.recordPath()), kAfterAWeek.bytes);
    // Beyond what a history slot holds: refused, the file as it was.
    QVERIFY(!day.addEarlierEntry(1, {"Lard", 32767}));
    QCOMPARE(host.told.size(), std::size_t{1});
    QCOMPARE(host.told[0].text,
             QStringLiteral("That day's total would be 32777 grams, outside what the history can hold (-32768 to "
                            "32767). Nothing was added."));
    QCOMPARE(test::readBytes(host.recordPath()), kAfterAWeek.bytes);
}

void DayModelTest::earlierDayEditAfterMidnightIsKeptAndNotTakenBack()
{
    DayHost host(kAfterAWeek);
    DayModel& day = *host.day;
    QVERIFY(day.addEarlierEntry(1, {"Soup", 14}).has_value());
    // Past midnight the previous day is the 2nd previous one: its step stays.
    host.today = kTuesday;
    QVERIFY(!day.undoEdit());
    QCOMPARE(host.told.size(), std::size_t{2});
    QCOMPARE(host.told[0].title, QStringLiteral("New Day"));
    QVERIFY(!day.edits().canUndo());
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-17#,100,0,8\r\n0\r\n24\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n0\r\n2\r\n"
                         "\"Soup\",14\r\n\"Tofu\",10\r\n0\r\n"));
    // A step asked for past the next midnight, on the day as chosen before
    // it, is refused.
    host.today = 2026y / std::chrono::March / 18;
    QVERIFY(!day.deleteEarlierEntry(2, 0));
    QCOMPARE(day.records().Prev3.Count, std::int16_t{2});
    QCOMPARE(host.told.back().text,
             QStringLiteral("The day has changed: the earlier days have each moved back by one. Nothing was deleted."));
}

}  // namespace veltrano

QTEST_GUILESS_MAIN(veltrano::DayModelTest)
#include "day_model_test.moc"
