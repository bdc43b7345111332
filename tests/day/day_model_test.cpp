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
