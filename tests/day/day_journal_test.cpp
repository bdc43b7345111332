// The journal under the model, without a window: opened when asked, brought
// level with the record file after each save, its faults told once, and read
// through the model.

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "day/day_document.h"
#include "text/text.h"
#include "day_host.h"
#include "expected_view.h"
#include "journal_support.h"

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::Told;

class DayJournalTest final : public QObject {
    Q_OBJECT

private slots:
    void journalOpensWhenAskedAndIsRead();
    void eachSaveLevelsTheJournalWithTheDetails();
    void aMealKeepsTheEarlierEntriesDetails();
    void entriesOfTheRecordFileKeepTheirOwnDetails();
    void lockedJournalIsToldOnceAndCatchesUp();
    void damagedJournalIsMovedAsideAndToldOnce();
    void exportReadsAJournalOfItsOwn();
    void recordReadAnewIsInTheJournalAtOnce();
    void lostRecordFileIsMadeAgainFromTheJournal_data();
    void lostRecordFileIsMadeAgainFromTheJournal();
    void aCopyPutBackAtANewDayGivesTheDayBack();
    void aDayUsedWhileTheJournalWasLockedKeepsItsDate_data();
    void aDayUsedWhileTheJournalWasLockedKeepsItsDate();
    void aNewerJournalIsLeftAloneForTheRun();
    void anOlderRecordMetOnALaterDayKeepsEveryDayItHeld();
};

namespace {

using test::kTuesday;
constexpr Date kWednesday = std::chrono::year(2026) / std::chrono::March / 18;

// Every day of use in the journal of `host`, read by a journal of its own.
std::string journalDays(const DayHost& host)
{
    Journal reader = test::openJournal(host.folder());
    return test::journalText(reader);
}

// Monday Egg 30, Tuesday Egg 30 and then Ham 20: alike days, each saved and
// journalled as the user adds them; the clock stays on Tuesday.
void twoAlikeDays(DayHost& host)
{
    host.day->openJournal();
    QVERIFY(host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    host.today = kTuesday;
    host.now = QDateTime(QDate(2026, 3, 17), QTime(8, 0));
    QVERIFY(host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    host.now = host.now.addSecs(10 * 60);
    QVERIFY(host.day->addEntry({"Ham", 20}, QStringLiteral("Quick add")).has_value());
}

const std::string kTwoAlikeDays =
    "2026-03-16 100 30: Egg 30 (12:00:00 )\n2026-03-17 100 50: Ham 20 (08:10:00 ), Egg 30 (08:00:00 )\n";

}  // namespace

void DayJournalTest::journalOpensWhenAskedAndIsRead()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    // Not opened with the record file: the first window comes first.
    QVERIFY(!std::filesystem::exists(host.folder() / kJournalFileName));
    QCOMPARE(test::faultText(host.journal->journalDay(kMonday)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));

    QSignalSpy journalChanged(host.journal.get(), &JournalStore::journalChanged);
    day.openJournal();
    QCOMPARE(journalChanged.count(), 1);
    const Expected<std::vector<JournalDay>> span = host.journal->journalSpan(kMonday, kMonday);
    QVERIFY(span.has_value());
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 0.0}};
    QVERIFY(*span == monday);
    QVERIFY(host.journal->journalUndated().has_value() && host.journal->journalUndated()->empty());
    QVERIFY(host.told.empty());
}

void DayJournalTest::eachSaveLevelsTheJournalWithTheDetails()
{
    DayHost host;
    DayDocument& day = *host.day;
    day.openJournal();
    QSignalSpy journalChanged(host.journal.get(), &JournalStore::journalChanged);
    const auto journalHas = [&](const std::vector<JournalEntry>& entries) {
        return test::valueOf(host.journal->journalDay(kMonday)) == entries;
    };

    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(journalHas({{"Egg", 30, "12:00:00", ""}}));
    QCOMPARE(journalChanged.count(), 1);
    // From the menu: 2 servings of 10 grams, listed under Meat.
    host.now = host.now.addSecs(5 * 60);
    QVERIFY(day.addItem({"Ham", 10, 2, 0, 0, 0, "Meat"}).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    host.now = host.now.addSecs(5 * 60);
    QVERIFY(day.changeGrams(1, 35).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    QVERIFY(day.deleteEntry(0).has_value());
    QVERIFY(journalHas({{"Egg", 35, "12:00:00", ""}}));
    // Ham comes back as it was added, not as of the time of the undo.
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    QCOMPARE(journalChanged.count(), 6);
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 50.0}};
    QVERIFY(test::valueOf(host.journal->journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(host.told.empty());
}

void DayJournalTest::aMealKeepsTheEarlierEntriesDetails()
{
    DayHost host("100", {{kMealsFileName, "\"Breakfast\",2\r\n\"Egg\",12\r\n\"Rye\",5\r\n"}});
    DayDocument& day = *host.day;
    day.openJournal();
    const auto journalHas = [&](const std::vector<JournalEntry>& entries) {
        return test::valueOf(host.journal->journalDay(kMonday)) == entries;
    };
    QVERIFY(day.addItem({"Ham", 10, 2, 0, 0, 0, "Meats"}).has_value());
    host.now = host.now.addSecs(30 * 60);
    QVERIFY(day.addMeal("Breakfast").has_value());
    // The meal's foods come in its order at the time it was added; Ham keeps its own.
    QVERIFY(journalHas({{"Rye", 5, "12:30:00", ""}, {"Egg", 12, "12:30:00", ""}, {"Ham", 20, "12:00:00", "Meats"}}));
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:00:00", "Meats"}}));
    QVERIFY(day.redoEdit().has_value());
    QVERIFY(journalHas({{"Rye", 5, "12:30:00", ""}, {"Egg", 12, "12:30:00", ""}, {"Ham", 20, "12:00:00", "Meats"}}));
    QVERIFY(host.told.empty());
}

void DayJournalTest::entriesOfTheRecordFileKeepTheirOwnDetails()
{
    // Today's three entries come from a record file written before the
    // journal; the meal holds two foods of the same names and grams.
    const DayHost::RecordBytes record{
        "#2026-03-16#,100,26,0\r\n3\r\n\"Pita\",6\r\n\"Egg\",12\r\n\"Milk\",8\r\n0\r\n0\r\n0\r\n"};
    DayHost host(record, {{kMealsFileName, "\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n"}});
    DayDocument& day = *host.day;
    day.openJournal();
    const std::vector<JournalEntry> before = {{"Pita", 6, "", ""}, {"Egg", 12, "", ""}, {"Milk", 8, "", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == before);
    host.now = host.now.addSecs(30 * 60);
    QVERIFY(day.addMeal("Breakfast").has_value());
    // Taken back, the meal's times go with it: no entry of the file takes one.
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == before);
    QVERIFY(host.told.empty());
}

void DayJournalTest::lockedJournalIsToldOnceAndCatchesUp()
{
    DayHost host;
    DayDocument& day = *host.day;
    day.openJournal();
    test::OtherProgram other = test::lockJournal(host.folder());
    QVERIFY(other);

    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.addEntry({"Ham", 20}, QStringLiteral("Quick add")).has_value());
    const QString file = QString::fromStdString((host.folder() / kJournalFileName).string());
    const std::vector<Told> once = {
        {QStringLiteral("The journal ") + file +
             QStringLiteral(" could not be written (the journal is locked by another program).\nThe record file was "
                            "saved; the journal is brought up to date at the next change that can write it."),
         QStringLiteral("Journal Error")}};
    QVERIFY(host.told == once);
    // Each change is in the record file all the same.
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,50,0\r\n2\r\n\"Ham\",20\r\n\"Egg\",30\r\n0\r\n0\r\n0\r\n"));

    other.reset();
    QVERIFY(day.changeGrams(1, 35).has_value());
    std::vector<Told> caughtUp = once;
    caughtUp.push_back(
        {QStringLiteral("The journal ") + file + QStringLiteral(" is up to date again: it now also holds 2026-03-16."),
         QStringLiteral("Journal Error")});
    QVERIFY(host.told == caughtUp);
    const std::vector<JournalEntry> entries = {{"Ham", 20, "12:00:00", ""}, {"Egg", 35, "12:00:00", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == entries);
}

void DayJournalTest::damagedJournalIsMovedAsideAndToldOnce()
{
    DayHost host;
    DayDocument& day = *host.day;
    test::writeBytes(host.folder() / kJournalFileName, std::string(4096, 'x'));
    day.openJournal();
    const std::vector<Told> told = {
        {QStringLiteral("The journal was damaged (it is not a database); it was kept as "
                        "journal.sqlite.damaged-20260316-120000 and a new one is made from record.dat."),
         QStringLiteral("Journal Error")}};
    QVERIFY(host.told == told);
    QVERIFY(std::filesystem::exists(host.folder() / "journal.sqlite.damaged-20260316-120000"));
    // The new journal is seeded from the record file, and the next save says nothing more.
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(host.told == told);
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 30.0}};
    QVERIFY(test::valueOf(host.journal->journalSpan(kMonday, kMonday)) == monday);
}

void DayJournalTest::exportReadsAJournalOfItsOwn()
{
    DayHost host;
    DayDocument& day = *host.day;
    const ExportFiles files{host.folder() / "entries.csv", host.folder() / "totals.csv"};
    const ExportProgress goOn = [](std::size_t, std::size_t) { return true; };
    QCOMPARE(test::faultText(host.journal->exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));
    day.openJournal();
    QVERIFY(day.addEntry({"Egg, boiled", 30}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(test::valueOf(host.journal->exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<ExportOutcome>(ExportOutcome::Written));
    QCOMPARE(test::readBytes(files.entries),
             std::string("\xEF\xBB\xBF"
                         "date,time,food,grams\r\n2026-03-16,12:00:00,\"Egg, boiled\",30\r\n"));
    QCOMPARE(test::readBytes(files.totals), std::string("\xEF\xBB\xBF"
                                                        "date,total,budget,balance\r\n2026-03-16,30,100,70\r\n"));
}

void DayJournalTest::recordReadAnewIsInTheJournalAtOnce()
{
    DayHost host;
    DayDocument& day = *host.day;
    day.openJournal();
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    // A copy put back while Veltrano runs: a budget of 150 with 40 eaten, no entries.
    test::writeBytes(host.recordPath(), test::recordFile("2026-03-16", "150", "40"));
    QVERIFY(day.readAgain().has_value());
    const std::vector<JournalDay> monday = {{kMonday, 1, 150.0, 40.0}};
    QVERIFY(test::valueOf(host.journal->journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == std::vector<JournalEntry>{});
}

void DayJournalTest::lostRecordFileIsMadeAgainFromTheJournal_data()
{
    QTest::addColumn<QString>("lost");
    QTest::newRow("deleted") << QStringLiteral("missing");
    QTest::newRow("damaged, and kept aside") << QStringLiteral("damaged");
    // As another program or a first start of a copy leaves it: today, nothing in it.
    QTest::newRow("new") << QStringLiteral("new");
}

void DayJournalTest::lostRecordFileIsMadeAgainFromTheJournal()
{
    QFETCH(QString, lost);
    const bool damaged = lost == QLatin1String("damaged");
    DayHost host;
    twoAlikeDays(host);
    QCOMPARE(journalDays(host), kTwoAlikeDays);
    if (damaged) {
        test::writeBytes(host.recordPath(), "not a record\r\n");
    } else if (lost == QLatin1String("new")) {
        test::writeBytes(host.recordPath(), "#2026-03-17#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n");
    } else {
        std::filesystem::remove(host.recordPath());
    }
    host.told.clear();
    host.restart();
    host.day->openJournal();

    // Today and the day before, as they were, with the one sentence said once.
    const std::string rebuilt =
        "#2026-03-17#,100,50,1\r\n30\r\n2\r\n\"Ham\",20\r\n\"Egg\",30\r\n1\r\n\"Egg\",30\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), rebuilt);
    const Told said{
        QStringLiteral("record.dat was %1: today and the last day were made again from the journal.").arg(lost),
        QStringLiteral("Data File Open")};
    QCOMPARE(std::count(host.told.begin(), host.told.end(), said), std::ptrdiff_t(1));
    QVERIFY(host.told.back() == said);
    QCOMPARE(journalDays(host), kTwoAlikeDays);
    if (damaged) {
        bool keptAside = false;
        for (const auto& file : std::filesystem::directory_iterator(host.folder())) {
            const std::string name = file.path().filename().string();
            keptAside = keptAside || (name.starts_with("record.dat.") && !name.ends_with(".lock") &&
                                      test::readBytes(file.path()) == "not a record\r\n");
        }
        QVERIFY(keptAside);
    }
    // The entries keep their times through the next step.
    host.now = host.now.addSecs(60 * 60);
    QVERIFY(host.day->addEntry({"Tea", 1}, QStringLiteral("Quick add")).has_value());
    const std::vector<JournalEntry> tuesday = {
        {"Tea", 1, "09:10:00", ""}, {"Ham", 20, "08:10:00", ""}, {"Egg", 30, "08:00:00", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kTuesday)) == tuesday);
}

void DayJournalTest::aCopyPutBackAtANewDayGivesTheDayBack()
{
    DayHost host;
    DayDocument& day = *host.day;
    day.openJournal();
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    const std::string mondayCopy = test::readBytes(host.recordPath());
    host.today = kTuesday;
    host.now = QDateTime(QDate(2026, 3, 17), QTime(8, 0));
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    const std::string tuesday = "#2026-03-17#,100,30,1\r\n30\r\n1\r\n\"Egg\",30\r\n1\r\n\"Egg\",30\r\n0\r\n0\r\n";
    QCOMPARE(test::readBytes(host.recordPath()), tuesday);

    // Monday's copy put back while Veltrano runs, then read at a group click:
    // Monday's day moves back, and Tuesday's entry comes back into today.
    test::writeBytes(host.recordPath(), mondayCopy);
    QVERIFY(day.readAgain().has_value());
    QCOMPARE(test::readBytes(host.recordPath()), tuesday);
    QCOMPARE(day.records().Today.Count, std::int16_t(1));
    QCOMPARE(day.ledger().TodayTotal, 30.0);
    QCOMPARE(journalDays(host),
             std::string("2026-03-16 100 30: Egg 30 (12:00:00 )\n2026-03-17 100 30: Egg 30 (08:00:00 )\n"));
    const std::vector<JournalEntry> held = {{"Egg", 30, "08:00:00", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kTuesday)) == held);
}

void DayJournalTest::aDayUsedWhileTheJournalWasLockedKeepsItsDate_data()
{
    QTest::addColumn<bool>("laterRun");
    QTest::newRow("filed in the same run") << false;
    QTest::newRow("filed at the next start") << true;
}

void DayJournalTest::aDayUsedWhileTheJournalWasLockedKeepsItsDate()
{
    QFETCH(bool, laterRun);
    DayHost host;
    host.day->openJournal();
    QVERIFY(host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    test::OtherProgram other = test::lockJournal(host.folder());
    QVERIFY(other);
    host.today = kTuesday;
    host.now = QDateTime(QDate(2026, 3, 17), QTime(8, 0));
    QVERIFY(host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    other.reset();
    host.told.clear();
    const QString file = pathText(host.folder() / kJournalFileName);
    if (laterRun) {
        // Quit on Tuesday; Wednesday's start files Tuesday by record.dat's
        // first line, with the times the record file does not keep unknown.
        host.restart();
        host.today = kWednesday;
        host.now = QDateTime(QDate(2026, 3, 18), QTime(9, 0));
        host.restart();
        host.day->openJournal();
        QCOMPARE(journalDays(host),
                 std::string("2026-03-16 100 30: Egg 30 (12:00:00 )\n2026-03-17 100 30: Egg 30\n2026-03-18 100 0:\n"));
        const std::vector<Told> newDay = {
            {QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day")}};
        QVERIFY(host.told == newDay);
        return;
    }
    QVERIFY(host.day->addEntry({"Tea", 1}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(journalDays(host), std::string("2026-03-16 100 30: Egg 30 (12:00:00 )\n"
                                            "2026-03-17 100 31: Tea 1 (08:00:00 ), Egg 30 (08:00:00 )\n"));
    const std::vector<JournalEntry> tuesday = {{"Tea", 1, "08:00:00", ""}, {"Egg", 30, "08:00:00", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kTuesday)) == tuesday);
    const std::vector<Told> caughtUp = {
        {QStringLiteral("The journal ") + file + QStringLiteral(" is up to date again: it now also holds 2026-03-17."),
         QStringLiteral("Journal Error")}};
    QVERIFY(host.told == caughtUp);
}

void DayJournalTest::aNewerJournalIsLeftAloneForTheRun()
{
    DayHost host;
    host.day->openJournal();
    host.restart();
    test::runSql(host.folder() / kJournalFileName, "PRAGMA user_version = 99;");
    host.day->openJournal();
    const QString file = pathText(host.folder() / kJournalFileName);
    const std::vector<Told> once = {
        {QStringLiteral("The journal ") + file +
             QStringLiteral(" was made by a newer version of Veltrano; it is left as it is, and this version will "
                            "not write it.\nThe record file is saved as before."),
         QStringLiteral("Journal Error")}};
    QVERIFY(host.told == once);
    // Each change is saved, and the journal neither tried again nor told again.
    QVERIFY(host.day->addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(host.day->addEntry({"Ham", 20}, QStringLiteral("Quick add")).has_value());
    QVERIFY(host.told == once);
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,50,0\r\n2\r\n\"Ham\",20\r\n\"Egg\",30\r\n0\r\n0\r\n0\r\n"));
}

void DayJournalTest::anOlderRecordMetOnALaterDayKeepsEveryDayItHeld()
{
    // Monday's record.dat with a budget of 150 and two earlier days, met
    // first on Wednesday (the first start after an upgrade): Monday keeps its
    // date and budget, and both earlier days, the oldest total too, are kept.
    DayHost host(
        DayHost::RecordBytes{"#2026-03-16#,150,30,2\r\n20\r\n25\r\n1\r\n\"Egg\",30\r\n1\r\n\"Egg\",20\r\n1\r\n"
                             "\"Egg\",25\r\n0\r\n"});
    host.today = kWednesday;
    host.restart();
    host.day->openJournal();
    QCOMPARE(journalDays(host),
             std::string("? - 25: Egg 25\n? - 20: Egg 20\n2026-03-16 150 30: Egg 30\n2026-03-18 150 0:\n"));
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-18#,150,0,3\r\n30\r\n20\r\n25\r\n0\r\n1\r\n\"Egg\",30\r\n1\r\n\"Egg\",20\r\n1\r\n"
                         "\"Egg\",25\r\n"));
    // Monday is dated for the windows as the previous day.
    QCOMPARE(host.day->earlierDates().earlier[0], std::optional<Date>(kMonday));
}

}  // namespace veltrano

QTEST_GUILESS_MAIN(veltrano::DayJournalTest)
#include "day_journal_test.moc"
