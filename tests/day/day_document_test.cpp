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
#include <utility>
#include <vector>

#include "day/day_document.h"
#include "day_host.h"
#include "ledger/expected.h"
#include "ledger/record_file.h"
#include "sample_files.h"
#include "temp_folder.h"

using namespace std::chrono_literals;

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::kTuesday;
using test::Told;

// Drives the day's document and the stores of meals and own foods through a DayHost, then checks
// four things after a step: the figures in memory, the bytes on disk, the signals sent and the
// messages told. A test starts with its own host, given a budget or whole file contents, and moves
// time by setting the host's date. Several tests put a folder where a file belongs to make saving
// fail, or rewrite a file behind the program's back. The order of steps within a test matters,
// since later figures build on earlier ones.
class DayDocumentTest final : public QObject {
    Q_OBJECT

private slots:
    void balanceAfterEachStepUndoAndRedo();
    void undoAfterMidnightRollsOverAndTakesNothingBack();
    void newRecordFileEmptiesTheSteps();
    void recordReadAnewSignalsItsFigures();
    void failedSaveStaysUnsavedUntilOneSucceeds();
    // Qt Test runs a slot whose name ends in _data first, then the slot of the same name without
    // it once for each row the table got.
    void fileChangedOnDiskIsReadAgainNotWrittenOver_data();
    void fileChangedOnDiskIsReadAgainNotWrittenOver();
    void addMealPutsEveryFoodAsOneStep();
    void mealThatDoesNotFitAddsNothing();
    void damagedMealsFileIsKeptAside();
    void changingMealLeavesTodayAsItWas();
    void badMealIsRefused_data();
    void badMealIsRefused();
    void failedMealsSaveKeepsTheMeals();
    void earlierDayEditMovesItsTotalAndTheAverages();
    void earlierDayEditAfterMidnightIsKeptAndNotTakenBack();
    void ownFoodsAreReadAtOpen();
    void brokenLineIsToldOnceAndTheFileKeptAside();
    void ownFoodEditsAreSavedAtOnce();
    void refusedOwnFoodChangesNothing_data();
    void refusedOwnFoodChangesNothing();
    void failedSaveOfOwnFoodsKeepsThem();
};

namespace {

// How many of the signals `spy` caught told of a change of the entries.
int entriesChanges(const QSignalSpy& spy)
{
    int count = 0;
    for (const QList<QVariant>& arguments : spy) count += arguments.at(0).toBool() ? 1 : 0;
    return count;
}

// Monday, after seven days of use (the previous day, 10 grams: Tofu, first).
const DayHost::RecordBytes kAfterAWeek{
    "#2026-03-16#,100,0,7\r\n10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n1\r\n\"Tofu\",10\r\n0\r\n0\r\n"};

}  // namespace

// The steps run one after another on the same day, so a row's total and balance hold only after
// the rows before it. The four undos walk back through the totals 75, 50, 30 and 0, and the four
// redos return by the same way.
void DayDocumentTest::balanceAfterEachStepUndoAndRedo()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QCOMPARE(day.ledger().Balance, 100.0);

    // The step is held as a function, so it is taken in the loop, after the signal spies are in
    // place, and not while the table is being built. The name tells which row failed.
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
        // The spies are made anew for each step, so their counts start from 0 and cover that step
        // alone.
        QSignalSpy changed(&day, &DayDocument::changed);
        QSignalSpy recordsChanged(&day, &DayDocument::changed);
        const Expected<void> taken = step.take();
        QVERIFY2(taken.has_value(), step.name);
        QVERIFY2(changed.count() > 0 && entriesChanges(recordsChanged) > 0, step.name);
        // One signal for the step, whatever it changed.
        QVERIFY2(changed.count() == 1, step.name);
        QVERIFY2(day.ledger().TodayTotal == step.total, step.name);
        QVERIFY2(day.ledger().Balance == step.balance, step.name);
        // Reads the total back from disk: every step, undo and redo included, must have been saved
        // by the time it returns.
        QVERIFY2(host.savedLedger().TodayTotal == step.total, step.name);
    }
    QVERIFY(!day.edits().canRedo());
    QVERIFY(host.told.empty());
}

// The date is looked at before the undo is carried out. Monday's step is already history by then,
// so the call moves the day on, saves it, and refuses. If the undo went first, Egg would vanish
// from a day that is over.
void DayDocumentTest::undoAfterMidnightRollsOverAndTakesNothingBack()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.edits().canUndo());

    host.today = kTuesday;
    QSignalSpy changed(&day, &DayDocument::changed);
    const Expected<void> undone = day.undoEdit();
    const QString why = QStringLiteral(
        "The day has changed: today's steps now belong to the previous day and can no longer be taken back.");
    QVERIFY(!undone);
    QCOMPARE(QString::fromStdString(undone.error().text), why);
    // The order counts: the user hears of the new day first, then why the undo was refused.
    const std::vector<Told> told = {{QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day")},
                                    {why, QStringLiteral("Today's Entries")}};
    QVERIFY(host.told == told);
    // The call failed, yet it changed what is shown by starting a new day, so the windows must
    // still be told.
    QVERIFY(changed.count() > 0);

    // Monday's Egg stays Monday's, in memory and in the file; Tuesday starts empty.
    QVERIFY(!day.edits().canUndo());
    QCOMPARE(day.ledger().RecordDate, kTuesday);
    QCOMPARE(day.ledger().TodayTotal, 0.0);
    QCOMPARE(day.ledger().Balance, 100.0);
    QCOMPARE(day.records().Today.Count, std::int16_t{0});
    QCOMPARE(day.records().Prev.Count, std::int16_t{1});
    // Monday's total of 30 moves to the front of the history, where the newest finished day
    // stands. Today's total is 0 again, which puts the balance back at the whole budget of 100.
    QCOMPARE(day.ledger().DailyTotals[0], std::int16_t{30});
    // The new day must have reached the file too, though the step that brought it about was
    // refused.
    const DietRecords saved = host.savedRecords();
    QCOMPARE(host.savedLedger().RecordDate, kTuesday);
    QCOMPARE(saved.Today.Count, std::int16_t{0});
    QCOMPARE(saved.Prev.Count, std::int16_t{1});
    QCOMPARE(saved.Prev.Entries[0].Name, std::string("Egg"));
    QCOMPARE(saved.Prev.Entries[0].Grams, std::int16_t{30});
}

// Adding Egg and undoing it leaves a step to redo while the entries are back to none. That redo
// must not outlive the file it belonged to.
void DayDocumentTest::newRecordFileEmptiesTheSteps()
{
    // Memory as a new file has it, with a step that can be done again: the
    // new file's bytes are those held, so only its making can empty the steps.
    DayHost host("700");
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(day.edits().canRedo());

    // The file goes while Veltrano runs; the next reading makes a new one.
    std::filesystem::remove(host.recordPath());
    QSignalSpy recordsChanged(&day, &DayDocument::changed);
    QVERIFY(day.readAgain().has_value());
    const std::vector<Told> told = {
        {QStringLiteral("No Record Data File in home directory. A new Data File is created."),
         QStringLiteral("Data File Open")}};
    QVERIFY(host.told == told);
    // The entries are the same before and after, none at all, but the change is signalled because
    // the steps behind Undo and Redo are gone.
    QVERIFY(entriesChanges(recordsChanged) > 0);
    QVERIFY(!day.edits().canUndo());
    QVERIFY(!day.edits().canRedo());
    // Redo is also called outright, since a caller may not have asked canRedo first; it must fail
    // and add nothing.
    QVERIFY(!day.redoEdit());
    QCOMPARE(day.records().Today.Count, std::int16_t{0});
    QCOMPARE(test::readBytes(host.recordPath()), test::recordFile("2026-03-16", "700", "0"));
}

// Reading again replaces the figures in memory with those of the file. The steps are dropped with
// them, because undoing Egg would make no sense in a list that came from elsewhere.
void DayDocumentTest::recordReadAnewSignalsItsFigures()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(day.ledger().Balance, 70.0);

    // A restored copy of the file: a budget of 150 with 40 eaten.
    test::writeBytes(host.recordPath(), test::recordFile("2026-03-16", "150", "40"));
    QSignalSpy changed(&day, &DayDocument::changed);
    QVERIFY(day.readAgain().has_value());
    QVERIFY(changed.count() > 0);
    QCOMPARE(day.ledger().Budget, 150.0);
    QCOMPARE(day.ledger().TodayTotal, 40.0);
    // Budget less total as the file now gives them, 150 - 40; the balance of 70 from before must
    // not linger.
    QCOMPARE(day.ledger().Balance, 110.0);
    QVERIFY(!day.edits().canUndo());

    // The same file read once more changes nothing, and says so by no signal.
    QSignalSpy unchanged(&day, &DayDocument::changed);
    QVERIFY(day.readAgain().has_value());
    QCOMPARE(unchanged.count(), 0);
    // Reading again on request is silent even though the file had changed. The user is told when a
    // step meets a changed file, as another test here checks.
    QVERIFY(host.told.empty());
}

// A failed save of the record does not undo the step: the entry stays in memory, the day is marked
// unsaved and the user is told once. The mark must stay through further failures and go at the
// first save that succeeds.
void DayDocumentTest::failedSaveStaysUnsavedUntilOneSucceeds()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QVERIFY(!day.unsaved());

    // A folder in the file's place: no save can put the file there.
    std::filesystem::remove(host.recordPath());
    std::filesystem::create_directory(host.recordPath());
    // The step itself succeeds although its save failed; unsaved() and the message are what show
    // the difference.
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.unsaved());
    QCOMPARE(host.told.size(), std::size_t{1});
    QVERIFY(host.told[0].text.endsWith(
        QStringLiteral("Your figures are kept in memory and will be saved at the next change.")));
    QVERIFY(!day.writeRecord());
    QVERIFY(day.unsaved());

    // This remove takes away an empty folder only and throws otherwise, so it also relies on the
    // failed saves having left nothing inside.
    std::filesystem::remove(host.recordPath());
    QVERIFY(day.writeRecord().has_value());
    QVERIFY(!day.unsaved());
    // The entry made while saving was impossible is in the file now, without having been made
    // again.
    QCOMPARE(host.savedLedger().TodayTotal, 30.0);
    QCOMPARE(host.savedRecords().Today.Entries[0].Name, std::string("Egg"));
}

void DayDocumentTest::fileChangedOnDiskIsReadAgainNotWrittenOver_data()
{
    QTest::addColumn<QString>("file");  // the file changed by hand while Veltrano runs
    QTest::newRow("record file") << QString::fromLatin1(kRecordFileName);
    QTest::newRow("meals file") << QString::fromLatin1(kMealsFileName);
}

// A file changed on disk since Veltrano last read or wrote it is read again
// at the next step that would save it; the step is not made over it, and
// the user is told.
void DayDocumentTest::fileChangedOnDiskIsReadAgainNotWrittenOver()
{
    QFETCH(QString, file);
    // The meals file starts with Snack, so that after the reading Lunch alone proves that the
    // hand-made file took the place of the old meals and that Dinner was not added.
    DayHost host("100", {{kMealsFileName, "\"Snack\",1\r\n\"Nuts\",7\r\n"}});
    QVERIFY(host.opened);
    const std::filesystem::path path = host.path(file.toStdString());
    const bool record = file == QString::fromLatin1(kRecordFileName);
    const std::string byHand =
        record ? test::recordFile("2026-03-16", "150", "0") : std::string("\"Lunch\",1\r\n\"Soup\",9\r\n");
    test::writeBytes(path, byHand);

    // An entry goes through the record file and a meal through the meals file, so the step is
    // picked to be one that would save the file just changed.
    const Expected<void> step = record ? host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add"))
                                       : host.meals->saveMeal(Meal{"Dinner", {{"Fish", 20}}});
    QCOMPARE(test::readBytes(path), byHand);
    // The two differ in what they return: addEntry reports success though its entry is gone, while
    // saveMeal reports failure. A caller that needs to know whether an entry stayed cannot go by
    // the return value alone.
    QCOMPARE(step.has_value(), record);  // a step on the entries was made, then dropped for the file's
    const QString outcome = record ? QStringLiteral(
                                         "The last change made in Veltrano was not saved over it; make "
                                         "it again if it is still wanted.")
                                   : QStringLiteral("Nothing was changed.");
    const QString what = record ? QStringLiteral("The record file ") : QStringLiteral("The meals file ");
    QCOMPARE(host.told, (std::vector<Told>{{what + QString::fromStdString(path.string()) +
                                                QStringLiteral(" was changed on disk since Veltrano last read or "
                                                               "wrote it, so it was read again and is shown as it "
                                                               "is now. ") +
                                                outcome,
                                            record ? QStringLiteral("Data File Error") : QStringLiteral("Meals")}}));
    if (record) {
        // The budget comes from the file changed by hand, and Egg is not in the list: the file's
        // contents are taken whole, not merged with the step.
        QCOMPARE(host.day->ledger().Budget, 150.0);
        QCOMPARE(host.day->records().Today.Count, std::int16_t{0});
    } else {
        QCOMPARE(host.meals->meals().size(), std::size_t{1});
        QCOMPARE(host.meals->meals().front().name, std::string("Lunch"));
    }
}

namespace {

// Breakfast: Egg 12, Rye 5, Milk 8, in the order eaten; Snack: Nuts 7.
const std::string kMeals = "\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n\"Snack\",1\r\n\"Nuts\",7\r\n";

}  // namespace

// A meal of three foods must be one step: one signal, one undo, one redo. Comparing whole files
// also checks the order of the entries and the total in the first line.
void DayDocumentTest::addMealPutsEveryFoodAsOneStep()
{
    DayHost host("100", {{kMealsFileName, kMeals}});
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QCOMPARE(host.meals->meals().size(), std::size_t{2});
    QVERIFY(day.addEntry({"Fish", 20}, QStringLiteral("Quick add")).has_value());
    // The first line holds the date, the budget, today's total and the number of past totals, here
    // none. Then come four lists, each led by its count: today's and those of the three days
    // before.
    const std::string fishOnly = "#2026-03-16#,100,20,0\r\n1\r\n\"Fish\",20\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), fishOnly);

    QSignalSpy recordsChanged(&day, &DayDocument::changed);
    QVERIFY(day.addMeal("Breakfast").has_value());
    QCOMPARE(entriesChanges(recordsChanged), 1);
    // The meal's last food is the newest entry; 20 + 12 + 5 + 8 = 45.
    const std::string withBreakfast =
        "#2026-03-16#,100,45,0\r\n4\r\n\"Milk\",8\r\n\"Rye\",5\r\n\"Egg\",12\r\n\"Fish\",20\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QCOMPARE(day.ledger().Balance, 55.0);
    // The undo text names the meal and not its foods; after the undo it names the step before it,
    // Fish.
    QCOMPARE(day.edits().undoText(), QStringLiteral("Add meal Breakfast"));

    QVERIFY(day.undoEdit().has_value());
    // A single undo takes out Milk, Rye and Egg together and brings back the very bytes from
    // before the meal.
    QCOMPARE(test::readBytes(host.recordPath()), fishOnly);
    QCOMPARE(day.ledger().Balance, 80.0);
    QCOMPARE(day.edits().undoText(), QStringLiteral("Quick add Fish"));
    QVERIFY(day.redoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QVERIFY(host.told.empty());
}

// A meal goes in whole or not at all. With 98 entries, adding foods until the list was full would
// leave two of the three behind, so the room is checked against the whole meal first.
void DayDocumentTest::mealThatDoesNotFitAddsNothing()
{
    // 98 entries of 1 gram: room for 2 more, and Breakfast holds 3.
    std::string record = "#2026-03-16#,100,98,0\r\n98\r\n";
    for (int i = 0; i < 98; ++i) record += "\"Pea\",1\r\n";
    record += "0\r\n0\r\n0\r\n";
    // RecordBytes hands over the whole record file, where a plain string such as "100" gives just
    // the budget of an empty day.
    DayHost host(DayHost::RecordBytes{record}, {{kMealsFileName, kMeals}});
    QVERIFY(host.opened);
    DayDocument& day = *host.day;

    const Expected<void> added = day.addMeal("Breakfast");
    const QString why = QStringLiteral(
        "The meal Breakfast was not added: the meal's 3 foods do not fit into today's list, which has room for 2 "
        "more of its 100 entries. Nothing was added.");
    QVERIFY(!added);
    const std::vector<Told> told = {{why, QStringLiteral("Diet Records Update")}};
    QVERIFY(host.told == told);
    QCOMPARE(test::readBytes(host.recordPath()), record);
    QCOMPARE(day.records().Today.Count, std::int16_t{98});
    // The refused meal leaves no step either; otherwise Undo would offer to take back something
    // that never happened.
    QVERIFY(!day.edits().canUndo());

    // One food still fits.
    QVERIFY(day.addMeal("Snack").has_value());
    QCOMPARE(day.records().Today.Count, std::int16_t{99});
}

// A count of 0 makes the meals file unreadable as a whole. It is moved aside at opening, under a
// name with the date and time, and the program goes on with no meals. The own foods differ: there
// the good lines are used and the file is kept aside at the first save.
void DayDocumentTest::damagedMealsFileIsKeptAside()
{
    const std::string damaged = "\"Breakfast\",0\r\n";
    DayHost host("100", {{kMealsFileName, damaged}});
    QVERIFY(host.opened);
    QVERIFY(host.meals->meals().empty());
    const std::filesystem::path folder = host.path(kMealsFileName).parent_path();
    const std::vector<Told> told = {
        {QStringLiteral("The meals file ") + QString::fromStdString(host.path(kMealsFileName).string()) +
             QStringLiteral(" is damaged (line 1: the count 0 is outside 1 to 100).\nIt was kept as "
                            "meals.txt.damaged-20260316-120000 in ") +
             QString::fromStdString(folder.string()) + QStringLiteral(". Veltrano starts with no meals."),
         QStringLiteral("Data File Error")}};
    QVERIFY(host.told == told);
    // The damaged file was moved, not copied: nothing stands under the old name until a meal is
    // saved.
    QVERIFY(!std::filesystem::exists(host.path(kMealsFileName)));
    QCOMPARE(test::readBytes(folder / "meals.txt.damaged-20260316-120000"), damaged);

    // The user starts again with a meal of their own.
    QVERIFY(host.meals->saveMeal(Meal{"Snack", {{"Nuts", 7}}}).has_value());
    QCOMPARE(test::readBytes(host.path(kMealsFileName)), std::string("\"Snack\",1\r\n\"Nuts\",7\r\n"));
    // Still the one message from opening, so the new save went through without another.
    QCOMPARE(host.told.size(), std::size_t{1});
}

// Meals are copied into the day when added. Changing, renaming or deleting one later must touch
// neither today's entries nor what Undo and Redo do.
void DayDocumentTest::changingMealLeavesTodayAsItWas()
{
    DayHost host("100", {{kMealsFileName, kMeals}});
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QVERIFY(day.addMeal("Breakfast").has_value());
    const std::string withBreakfast =
        "#2026-03-16#,100,25,0\r\n3\r\n\"Milk\",8\r\n\"Rye\",5\r\n\"Egg\",12\r\n0\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);

    QSignalSpy mealsChanged(host.meals.get(), &MealsStore::mealsChanged);
    QSignalSpy recordsChanged(&day, &DayDocument::changed);
    QVERIFY(host.meals->changeMeal("Breakfast", Meal{"Breakfast", {{"Egg", 30}}}).has_value());
    QVERIFY(host.meals->renameMeal("Breakfast", "Early").has_value());
    // The meal keeps its place before Snack through both the change and the rename.
    QCOMPARE(test::readBytes(host.path(kMealsFileName)),
             std::string("\"Early\",1\r\n\"Egg\",30\r\n\"Snack\",1\r\n\"Nuts\",7\r\n"));
    // One signal for the change and one for the rename, while the day sends none about its
    // entries.
    QCOMPARE(mealsChanged.count(), 2);
    QCOMPARE(entriesChanges(recordsChanged), 0);
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);

    // The step added keeps the foods it added.
    QVERIFY(host.meals->deleteMeal("Early").has_value());
    QVERIFY(day.undoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), test::recordFile("2026-03-16", "100", "0"));
    QVERIFY(day.redoEdit().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), withBreakfast);
    QCOMPARE(test::readBytes(host.path(kMealsFileName)), std::string("\"Snack\",1\r\n\"Nuts\",7\r\n"));
}

void DayDocumentTest::badMealIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QString() << QStringLiteral("the meal has no name");
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("the meal has no name");
    // The meals file holds "Snack", so names are compared without regard to case.
    QTest::newRow("taken, in other letters")
        << QStringLiteral("SNACK") << QStringLiteral("the name \"SNACK\" is already one of your meals");
    // The meals file puts names between double quotes, one record to a line, so a quote or a line
    // break inside a name would spoil the reading of it.
    QTest::newRow("a double quote") << QStringLiteral("Big \"one\"")
                                    << QStringLiteral("the meal's name cannot hold a double quote or a line break");
}

// Each bad name is tried on a new meal and on the rename of an existing one. The reason must be
// the same in both; only the opening of the message differs.
void DayDocumentTest::badMealIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    DayHost host("100", {{kMealsFileName, kMeals}});
    QVERIFY(host.opened);
    QSignalSpy mealsChanged(host.meals.get(), &MealsStore::mealsChanged);

    QVERIFY(!host.meals->saveMeal(Meal{name.toStdString(), {{"Egg", 12}}}));
    QVERIFY(!host.meals->renameMeal("Breakfast", name.toStdString()));
    const Told told{QStringLiteral("The meal could not be saved: ") + why + QStringLiteral(". Nothing was changed."),
                    QStringLiteral("Meals")};
    const Told toldRename{
        QStringLiteral("The meal could not be renamed: ") + why + QStringLiteral(". Nothing was changed."),
        QStringLiteral("Meals")};
    // The messages come in the order of the calls, the save before the rename.
    QVERIFY(host.told == std::vector<Told>({told, toldRename}));
    QCOMPARE(mealsChanged.count(), 0);
    QCOMPARE(host.meals->meals().size(), std::size_t{2});
    QCOMPARE(test::readBytes(host.path(kMealsFileName)), kMeals);
}

// A meals change that cannot be saved is given up, so memory and the last good file agree. This is
// unlike today's entries, which are kept in memory and wait for the next save.
void DayDocumentTest::failedMealsSaveKeepsTheMeals()
{
    DayHost host("100", {{kMealsFileName, kMeals}});
    QVERIFY(host.opened);
    // A folder in the file's place: no save can put the file there.
    std::filesystem::remove(host.path(kMealsFileName));
    std::filesystem::create_directory(host.path(kMealsFileName));

    QVERIFY(!host.meals->deleteMeal("Snack"));
    // Snack is still there: the deletion did not stay in memory when the save failed.
    QCOMPARE(host.meals->meals().size(), std::size_t{2});
    QCOMPARE(host.told.size(), std::size_t{1});
    QCOMPARE(host.told[0].title, QStringLiteral("Data File Error"));
    // The start and the end of the message are compared; the reason for the failure stands between
    // them and is left open.
    QVERIFY(host.told[0].text.startsWith(QStringLiteral("The meals file ") +
                                         QString::fromStdString(host.path(kMealsFileName).string()) +
                                         QStringLiteral(" could not be saved: ")));
    QVERIFY(host.told[0].text.endsWith(QStringLiteral(".\nYour meals stay as they were.")));
}

// An edit of a past day must move that day's total in the history and the averages drawn from it,
// and leave today's total alone. The day is counted back from today, so 1 is the previous day, and
// its newest entry is 0.
void DayDocumentTest::earlierDayEditMovesItsTotalAndTheAverages()
{
    DayHost host(kAfterAWeek);
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    // (10 + 20 + ... + 70) / 7
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(40));

    QVERIFY(day.addEarlierEntry(1, {"Soup", 14}).has_value());
    // (24 + 20 + ... + 70) / 7 = 294 / 7
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(42));
    QCOMPARE(day.ledger().TodayTotal, 0.0);
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,0,7\r\n24\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n2\r\n\"Soup\",14\r\n"
                         "\"Tofu\",10\r\n0\r\n0\r\n"));
    // Soup went in front, so entry 1 is now Tofu. Going from 10 to 3, it brings the day to 14 + 3
    // = 17.
    QVERIFY(day.changeEarlierGrams(1, 1, 3).has_value());
    // 17 + 20 + ... + 70 = 287
    QCOMPARE(day.ledger().WeekAverages[0], std::optional<double>(41));
    // Undo covers edits of earlier days as well: the two calls return the day's total from 17 to
    // 24 and then to 10, and the file to its first bytes.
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

// Earlier days are named by how far back they lie, and that number shifts at midnight. Steps and
// requests made with the old numbers must be refused, or they would land on the wrong day.
void DayDocumentTest::earlierDayEditAfterMidnightIsKeptAndNotTakenBack()
{
    DayHost host(kAfterAWeek);
    DayDocument& day = *host.day;
    QVERIFY(day.addEarlierEntry(1, {"Soup", 14}).has_value());
    // Past midnight the previous day is the 2nd previous one: its step stays.
    host.today = kTuesday;
    QVERIFY(!day.undoEdit());
    // Two messages, as for an undo of today's entries past midnight: the new day first, then the
    // refusal.
    QCOMPARE(host.told.size(), std::size_t{2});
    QCOMPARE(host.told[0].title, QStringLiteral("New Day"));
    QVERIFY(!day.edits().canUndo());
    // The history has 8 totals now, with Monday's 0 in front of the 24. Soup and Tofu have moved
    // from the second list to the third, behind two empty ones for Tuesday and Monday.
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-17#,100,0,8\r\n0\r\n24\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n0\r\n0\r\n2\r\n"
                         "\"Soup\",14\r\n\"Tofu\",10\r\n0\r\n"));
    // A step asked for past the next midnight, on the day as chosen before
    // it, is refused.
    host.today = 2026y / std::chrono::March / 18;
    // Day 2 was the one with Soup and Tofu when it was chosen. Once the date moves on, that day is
    // number 3 and number 2 is Monday, so carrying out the request would act on a day the user did
    // not mean.
    QVERIFY(!day.deleteEarlierEntry(2, 0));
    QCOMPARE(day.records().Prev3.Count, std::int16_t{2});
    QCOMPARE(host.told.back().text,
             QStringLiteral("The day has changed: the earlier days have each moved back by one. Nothing was deleted."));
}

namespace {

// A table of two Dairy foods, and one Meats food of the user's own.
const std::string kTable = test::tableFile({R"("Dairy","Milk",8,"fl oz",8)", R"("Dairy","Egg",1,"large",6)"});
// The line carries its own line ending, so the tests can join it with other lines to make a file,
// or use it alone as one.
const std::string kJerky = "\"Meats\",\"Jerky\",1,\"oz\",9\r\n";

// Gives the names in the order the foods are kept, which lets a test check both which foods are
// there and how they are ordered.
std::vector<std::string> namesOf(const std::vector<FoodRecord>& foods)
{
    std::vector<std::string> names;
    for (const FoodRecord& food : foods) names.push_back(food.name);
    return names;
}

}  // namespace

// The file has five fields to a line and the records compared have seven: reading adds a number
// that runs from 1 in the file's order, and true for both foods.
void DayDocumentTest::ownFoodsAreReadAtOpen()
{
    DayHost host("100", {{"myfoods.txt", "\"Breads\",\"Rye crisp\",2,\"slice\",3\r\n" + kJerky}});
    QVERIFY(host.opened);
    const std::vector<FoodRecord> expected = {{"Breads", "Rye crisp", 2, "slice", 3, 1, true},
                                              {"Meats", "Jerky", 1, "oz", 9, 2, true}};
    QVERIFY(host.myFoods->myFoods() == expected);
    QVERIFY(host.told.empty());
}

// One broken line costs that line alone; the foods around it are read. Since saving would write
// the file without the broken line, the bytes as read are first put aside, once, so nothing the
// user typed is lost.
void DayDocumentTest::brokenLineIsToldOnceAndTheFileKeptAside()
{
    const std::string file = "\"Breads\",\"Rye crisp\",2,\"slice\",3\r\n\"Dairy\",\"Skyr\",6\r\n" + kJerky;
    DayHost host("100", {{"myfoods.txt", file}, {"proteintable.txt", kTable}});
    QVERIFY(host.opened);
    QCOMPARE(namesOf(host.myFoods->myFoods()), (std::vector<std::string>{"Rye crisp", "Jerky"}));
    const std::vector<Told> told = {
        {QStringLiteral("Your foods in %1, line 2: the record has 3 of its 5 fields. 1 line could not be read and was "
                        "left out.\nThe file is kept aside as it is before your foods are first saved.")
             .arg(QString::fromStdString(host.path("myfoods.txt").string())),
         QStringLiteral("My Foods")}};
    QVERIFY(host.told == told);

    // The first save keeps the file as it was read; later saves do not keep it again.
    QVERIFY(host.myFoods->addMyFood({"Dairy", "Skyr", 6, "oz", 19}).has_value());
    QVERIFY(host.myFoods->deleteMyFood("Rye crisp").has_value());
    // Making the copy is not announced: the message given at opening already said that it would be
    // done.
    QVERIFY(host.told == told);
    QCOMPARE(test::readBytes(host.path("myfoods.txt.damaged-20260316-120000")), file);
    QVERIFY(!std::filesystem::exists(host.path("myfoods.txt.damaged-20260316-120000-2")));
    // Rye crisp is gone by the deletion, and Skyr, complete this time, stands at the end as the
    // newest.
    QCOMPARE(test::readBytes(host.path("myfoods.txt")), kJerky + "\"Dairy\",\"Skyr\",6,\"oz\",19\r\n");
}

// An edit of the own foods is written to disk before the call returns, with one signal. Changing a
// food leaves it in its place, as the bytes show: Beef jerky stands first, where Jerky stood.
void DayDocumentTest::ownFoodEditsAreSavedAtOnce()
{
    DayHost host("100", {{"proteintable.txt", kTable}});
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    QSignalSpy myFoodsChanged(host.myFoods.get(), &MyFoodsStore::myFoodsChanged);
    struct Step {
        const char* name;
        std::function<Expected<void>()> take;
        std::string bytes;  // myfoods.txt after the step, typed by hand
    };
    const std::vector<Step> steps = {
        {"add Jerky",
         [&] {
             return host.myFoods->addMyFood({"Meats", "Jerky", 1, "oz", 9});
         },
         kJerky},
        {"add Skyr",
         [&] {
             return host.myFoods->addMyFood({"Dairy", "Skyr", 6, "oz", 19});
         },
         kJerky + "\"Dairy\",\"Skyr\",6,\"oz\",19\r\n"},
        {"change Jerky",
         [&] {
             // The food is looked up by its old name, and the record given may carry a new one.
             // The later deletion must therefore use the new name.
             return host.myFoods->changeMyFood("Jerky", {"Meats", "Beef jerky", 2, "oz", 18});
         },
         "\"Meats\",\"Beef jerky\",2,\"oz\",18\r\n\"Dairy\",\"Skyr\",6,\"oz\",19\r\n"},
        {"delete Beef jerky", [&] { return host.myFoods->deleteMyFood("Beef jerky"); },
         "\"Dairy\",\"Skyr\",6,\"oz\",19\r\n"},
    };
    int signalled = 0;
    for (const Step& step : steps) {
        QVERIFY2(step.take().has_value(), step.name);
        QVERIFY2(test::readBytes(host.path("myfoods.txt")) == step.bytes, step.name);
        // The expected count goes up by one for each step, so a step that signals twice, or not at
        // all, fails at its own row.
        QVERIFY2(myFoodsChanged.count() == ++signalled, step.name);
    }
    QCOMPARE(namesOf(host.myFoods->myFoods()), (std::vector<std::string>{"Skyr"}));
    // Not steps of the day: Undo takes back today's entries alone.
    QVERIFY(!day.edits().canUndo());
    QVERIFY(host.told.empty());
}

// The action picks the call to make, and the text is the whole message expected. Group and grams
// are filled in for the delete row too, though a deletion uses just the name.
void DayDocumentTest::refusedOwnFoodChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("grams");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty name") << QStringLiteral("add") << QStringLiteral("  ") << QStringLiteral("Meats") << 9
                                << QStringLiteral("The food has no name. Nothing was changed.");
    // One above the highest value allowed, so the row fails if the limit slips by even one.
    QTest::newRow("grams out of range") << QStringLiteral("add") << QStringLiteral("Biltong") << QStringLiteral("Meats")
                                        << 2002
                                        << QStringLiteral(
                                               "The protein grams 2002 are outside 0 to 2001. Nothing was changed.");
    QTest::newRow("group not one of the six")
        << QStringLiteral("add") << QStringLiteral("Fudge") << QStringLiteral("Sweets") << 1
        << QStringLiteral(
               "The group \"Sweets\" is not one of Breads, Dairy, Fruits, Grains, Meats and Vegetables. Nothing was "
               "changed.");
    // The table holds "Egg" in Dairy, so this name is compared without regard to case, and the
    // message repeats it as the user typed it.
    QTest::newRow("name of the table's in its group")
        << QStringLiteral("add") << QStringLiteral("egg") << QStringLiteral("Dairy") << 6
        << QStringLiteral("The name \"egg\" is already a food of the table in Dairy. Nothing was changed.");
    // The own food is "Jerky". It differs in case alone, which is not enough to make it another
    // food.
    QTest::newRow("name of another own food")
        << QStringLiteral("add") << QStringLiteral("JERKY") << QStringLiteral("Meats") << 9
        << QStringLiteral("The name \"JERKY\" is already one of your foods. Nothing was changed.");
    QTest::newRow("change of a food not kept")
        << QStringLiteral("change") << QStringLiteral("Biltong") << QStringLiteral("Meats") << 9
        << QStringLiteral("\"Biltong\" is not one of your foods. Nothing was changed.");
    QTest::newRow("delete of a food not kept")
        << QStringLiteral("delete") << QStringLiteral("Biltong") << QStringLiteral("Meats") << 9
        << QStringLiteral("\"Biltong\" is not one of your foods. Nothing was changed.");
}

// Whatever the reason for refusing, the outcome is the same: one message, the file byte for byte
// as it was, the same foods in memory and no signal.
void DayDocumentTest::refusedOwnFoodChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(int, grams);
    QFETCH(QString, told);
    DayHost host("100", {{"proteintable.txt", kTable}, {"myfoods.txt", kJerky}});
    QVERIFY(host.opened);
    QSignalSpy myFoodsChanged(host.myFoods.get(), &MyFoodsStore::myFoodsChanged);
    // The amount and the unit are the same good values in every row, so the refusal must come from
    // the columns of the row.
    const FoodRecord food{group.toStdString(), name.toStdString(), 1, "oz", static_cast<std::int16_t>(grams)};
    // An action that is neither "add" nor "change" is taken as a deletion, so a new kind of action
    // needs its own branch here.
    const Expected<void> refused = action == QStringLiteral("add") ? host.myFoods->addMyFood(food)
                                   : action == QStringLiteral("change")
                                       ? host.myFoods->changeMyFood(name.toStdString(), food)
                                       : host.myFoods->deleteMyFood(name.toStdString());
    QVERIFY(!refused);
    QVERIFY(host.told == (std::vector<Told>{{told, QStringLiteral("My Foods")}}));
    QCOMPARE(test::readBytes(host.path("myfoods.txt")), kJerky);
    QCOMPARE(namesOf(host.myFoods->myFoods()), (std::vector<std::string>{"Jerky"}));
    QCOMPARE(myFoodsChanged.count(), 0);
}

// The new food must not stay in memory when it cannot be written, or the list shown would differ
// from the one read at the next start.
void DayDocumentTest::failedSaveOfOwnFoodsKeepsThem()
{
    DayHost host("100", {{"proteintable.txt", kTable}, {"myfoods.txt", kJerky}});
    QVERIFY(host.opened);
    // A folder where the file should be: the save cannot put the new file in its place.
    std::filesystem::remove(host.path("myfoods.txt"));
    std::filesystem::create_directory(host.path("myfoods.txt"));
    QSignalSpy myFoodsChanged(host.myFoods.get(), &MyFoodsStore::myFoodsChanged);
    QVERIFY(!host.myFoods->addMyFood({"Dairy", "Skyr", 6, "oz", 19}));
    QCOMPARE(host.told.size(), std::size_t{1});
    const QString opening = QStringLiteral("Your foods could not be saved in %1: ")
                                .arg(QString::fromStdString(host.path("myfoods.txt").string()));
    // The reason for the failure is not compared, just the text around it. The full message is
    // printed when the check fails, since the reason is then what one needs to see.
    QVERIFY2(host.told[0].text.startsWith(opening), qPrintable(host.told[0].text));
    QVERIFY2(host.told[0].text.endsWith(QStringLiteral(". Nothing was changed.")), qPrintable(host.told[0].text));
    QCOMPARE(namesOf(host.myFoods->myFoods()), (std::vector<std::string>{"Jerky"}));
    // No signal, because the foods are as they were; a window that drew its list again would find
    // nothing new.
    QCOMPARE(myFoodsChanged.count(), 0);
    // The folder is still in place: a failed save must not remove what stands in its way.
    QVERIFY(std::filesystem::is_directory(host.path("myfoods.txt")));
}

}  // namespace veltrano

// Starts the tests with a QCoreApplication and no graphical one. It stands outside the namespace,
// so the class is given with its full name.
QTEST_GUILESS_MAIN(veltrano::DayDocumentTest)
#include "day_document_test.moc"
