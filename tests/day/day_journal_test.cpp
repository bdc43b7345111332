// The journal under the model, without a window: opened when asked, brought
// level with the record file after each save, its faults told once, and read
// through the model.

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "day/day_model.h"
#include "day_host.h"
#include "expected_view.h"
#include "journal_support.h"

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::Told;

// Each slot builds its own DayHost, so the record file and journal of one test never reach
// another. The host's clock stands at Monday 12:00 until a test moves it, which is why the entry
// times below are exact.
class DayJournalTest final : public QObject {
    Q_OBJECT

private slots:
    void journalOpensWhenAskedAndIsRead();
    void eachSaveLevelsTheJournalWithTheDetails();
    void lockedJournalIsToldOnceAndCatchesUp();
    void damagedJournalIsMovedAsideAndToldOnce();
    void exportReadsAJournalOfItsOwn();
    void recordReadAnewIsInTheJournalAtOnce();
};

void DayJournalTest::journalOpensWhenAskedAndIsRead()
{
    DayHost host;
    QVERIFY(host.opened);
    DayModel& day = *host.day;
    // Not opened with the record file: the first window comes first.
    QVERIFY(!std::filesystem::exists(host.folder() / kJournalFileName));
    QCOMPARE(test::faultText(day.journalDay(kMonday)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));

    QSignalSpy journalChanged(&day, &DayModel::journalChanged);
    day.openJournal();
    QCOMPARE(journalChanged.count(), 1);
    const Expected<std::vector<JournalDay>> span = day.journalSpan(kMonday, kMonday);
    QVERIFY(span.has_value());
    // Opening alone is enough for Monday to be in the journal, with the host's budget of 100 and
    // nothing eaten; no entry has been added yet.
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 0.0}};
    QVERIFY(*span == monday);
    QVERIFY(day.journalUndated().has_value() && day.journalUndated()->empty());
    QVERIFY(host.told.empty());
}

void DayJournalTest::eachSaveLevelsTheJournalWithTheDetails()
{
    DayHost host;
    DayModel& day = *host.day;
    day.openJournal();
    // The spy starts after openJournal, whose own signal would otherwise make the count at the end
    // 7 instead of 6.
    QSignalSpy journalChanged(&day, &DayModel::journalChanged);
    // Compares the whole day, order included: the newest entry comes first, with the time it was
    // added and its group, which is empty for a quick add.
    const auto journalHas = [&](const std::vector<JournalEntry>& entries) {
        return test::valueOf(day.journalDay(kMonday)) == entries;
    };

    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(journalHas({{"Egg", 30, "12:00:00", ""}}));
    QCOMPARE(journalChanged.count(), 1);
    // From the menu: 2 servings of 10 grams, listed under Meat.
    host.now = host.now.addSecs(5 * 60);
    QVERIFY(day.addItem({"Ham", 10, 2, 0, 0, 0, "Meat"}).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    // The clock reads 12:10 from here on, a time no entry may show: changing, deleting and undoing
    // must keep the times of the adding, 12:00 and 12:05.
    host.now = host.now.addSecs(5 * 60);
    // Ham went in at the front, so Egg is now position 1 and Ham position 0.
    QVERIFY(day.changeGrams(1, 35).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    QVERIFY(day.deleteEntry(0).has_value());
    QVERIFY(journalHas({{"Egg", 35, "12:00:00", ""}}));
    // Ham comes back as it was added, not as of the time of the undo.
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    // One signal for each of the six steps: two adds, a change, a delete and two undos.
    QCOMPARE(journalChanged.count(), 6);
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 50.0}};
    QVERIFY(test::valueOf(day.journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(host.told.empty());
}

void DayJournalTest::lockedJournalIsToldOnceAndCatchesUp()
{
    DayHost host;
    DayModel& day = *host.day;
    day.openJournal();
    test::OtherProgram other = test::lockJournal(host.folder());
    QVERIFY(other);

    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.addEntry({"Ham", 20}, QStringLiteral("Quick add")).has_value());
    const QString file = QString::fromStdString((host.folder() / kJournalFileName).string());
    // Both adds succeed although neither reaches the journal, and the two failures together give a
    // single message.
    const std::vector<Told> once = {
        {QStringLiteral("The journal ") + file +
             QStringLiteral(" could not be written (the journal is locked by another program).\nThe record file was "
                            "saved; the journal is brought up to date at the next change that can write it."),
         QStringLiteral("Journal Error")}};
    QVERIFY(host.told == once);
    // Each change is in the record file all the same.
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,50,0\r\n2\r\n\"Ham\",20\r\n\"Egg\",30\r\n0\r\n0\r\n0\r\n"));

    // With the lock gone, the next change brings the journal level, and that too is told, after
    // the earlier message.
    other.reset();
    QVERIFY(day.changeGrams(1, 35).has_value());
    std::vector<Told> caughtUp = once;
    caughtUp.push_back({QStringLiteral("The journal ") + file + QStringLiteral(" is up to date again."),
                        QStringLiteral("Journal Error")});
    QVERIFY(host.told == caughtUp);
    // Both entries were added while the journal was locked, yet they are here with their times;
    // Egg shows the 35 of the last change.
    const std::vector<JournalEntry> entries = {{"Ham", 20, "12:00:00", ""}, {"Egg", 35, "12:00:00", ""}};
    QVERIFY(test::valueOf(day.journalDay(kMonday)) == entries);
}

void DayJournalTest::damagedJournalIsMovedAsideAndToldOnce()
{
    DayHost host;
    DayModel& day = *host.day;
    // These bytes must be in place before openJournal, which is where the damage is found and
    // told.
    test::writeBytes(host.folder() / kJournalFileName, std::string(4096, 'x'));
    day.openJournal();
    // The suffix of the kept file is the host's clock, 16 March 2026 at 12:00:00; moving the clock
    // before openJournal would change the name expected here.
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
    QVERIFY(test::valueOf(day.journalSpan(kMonday, kMonday)) == monday);
}

void DayJournalTest::exportReadsAJournalOfItsOwn()
{
    DayHost host;
    DayModel& day = *host.day;
    const ExportFiles files{host.folder() / "entries.csv", host.folder() / "totals.csv"};
    const ExportProgress goOn = [](std::size_t, std::size_t) { return true; };
    QCOMPARE(test::faultText(day.exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));
    day.openJournal();
    // The comma in the name makes the entries file put it in quotes; a plain name would leave the
    // quoting untried.
    QVERIFY(day.addEntry({"Egg, boiled", 30}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(test::valueOf(day.exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<ExportOutcome>(ExportOutcome::Written));
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows: joined to "date", the last escape would run on into "da".
    QCOMPARE(test::readBytes(files.entries),
             std::string("\xEF\xBB\xBF"
                         "date,time,food,grams\r\n2026-03-16,12:00:00,\"Egg, boiled\",30\r\n"));
    QCOMPARE(test::readBytes(files.totals), std::string("\xEF\xBB\xBF"
                                                        "date,total,budget,balance\r\n2026-03-16,30,100,70\r\n"));
}

void DayJournalTest::recordReadAnewIsInTheJournalAtOnce()
{
    DayHost host;
    DayModel& day = *host.day;
    day.openJournal();
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    // A copy put back while Veltrano runs: a budget of 150 with 40 eaten, no entries.
    test::writeBytes(host.recordPath(), test::recordFile("2026-03-16", "150", "40"));
    // The model still holds Egg with 30 eaten; reading the file again replaces that, and the
    // journal follows without a further change.
    QVERIFY(day.readAgain().has_value());
    // The 40 is the file's own total, not a sum of entries: the day has none left, Egg included.
    const std::vector<JournalDay> monday = {{kMonday, 1, 150.0, 40.0}};
    QVERIFY(test::valueOf(day.journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(test::valueOf(day.journalDay(kMonday)) == std::vector<JournalEntry>{});
}

}  // namespace veltrano

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(veltrano::DayJournalTest)
#include "day_journal_test.moc"
