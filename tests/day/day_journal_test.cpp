// The journal under the model, without a window: opened when asked, brought
// level with the record file after each save, its faults told once, and read
// through the model.

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "day/day_document.h"
#include "text/text.h"
#include "day_host.h"
#include "expected_view.h"
#include "journal_support.h"
#include "private_mounts.h"

namespace veltrano {

using test::DayHost;
using test::kMonday;
using test::Told;

// Drives a DayDocument and its JournalStore through DayHost on a temporary folder, then compares
// three results: the days in the journal, the bytes of record.dat and the messages told. The test
// functions build a host of their own and call openJournal() when the journal is wanted, as
// starting the host does not open it. Time comes from the host's `today` and `now`, which the
// tests move by hand, so the expected times are exact. Cases where the two files disagree are rows
// of a table: a row's steps run on a fresh host, and one shared function checks the end state.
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
    // Qt Test pairs this slot with the next by its `_data` suffix and calls it first to make the
    // rows, after which the test function runs once for each row.
    void whereRecordAndJournalDisagree_data();
    void whereRecordAndJournalDisagree();
};

namespace {

using test::kTuesday;
constexpr Date kWednesday = std::chrono::year(2026) / std::chrono::March / 18;

// Every day of use in the journal of `host`, read by a journal of its own.
std::string journalDays(const DayHost& host)
{
    // A second Journal opened on the folder reads what is stored in the file, independent of what
    // the running host's store holds in memory.
    Journal reader = test::openJournal(host.folder());
    return test::journalText(reader);
}

}  // namespace

void DayJournalTest::journalOpensWhenAskedAndIsRead()
{
    DayHost host;
    QVERIFY(host.opened);
    DayDocument& day = *host.day;
    // Not opened with the record file: the first window comes first.
    QVERIFY(!std::filesystem::exists(host.folder() / kJournalFileName));
    // Reading before the open gives a fault with its reason, not an empty day, so a caller can
    // tell "not open" from "nothing eaten".
    QCOMPARE(test::faultText(host.journal->journalDay(kMonday)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));

    // The spy must exist before openJournal(), or the one signal sent by the opening would be
    // missed.
    QSignalSpy journalChanged(host.journal.get(), &JournalStore::journalChanged);
    day.openJournal();
    QCOMPARE(journalChanged.count(), 1);
    const Expected<std::vector<JournalDay>> span = host.journal->journalSpan(kMonday, kMonday);
    QVERIFY(span.has_value());
    // Opening already files today from the record file: Monday has its budget of 100 and a total
    // of 0 though nothing has been eaten.
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 0.0}};
    QVERIFY(*span == monday);
    // has_value() is tested first because the second half dereferences the result. The opening
    // dated the one day it found, so no undated day is left over.
    QVERIFY(host.journal->journalUndated().has_value() && host.journal->journalUndated()->empty());
    QVERIFY(host.told.empty());
}

void DayJournalTest::eachSaveLevelsTheJournalWithTheDetails()
{
    DayHost host;
    DayDocument& day = *host.day;
    day.openJournal();
    // Made after openJournal() so that the opening's own signal stays out of the count checked at
    // the end.
    QSignalSpy journalChanged(host.journal.get(), &JournalStore::journalChanged);
    // Compares the whole list with its order, newest entry first, so a lost, doubled or misplaced
    // entry fails as well as a wrong time or group.
    const auto journalHas = [&](const std::vector<JournalEntry>& entries) {
        return test::valueOf(host.journal->journalDay(kMonday)) == entries;
    };

    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(journalHas({{"Egg", 30, "12:00:00", ""}}));
    QCOMPARE(journalChanged.count(), 1);
    // From the menu: 2 servings of 10 grams, listed under Meat.
    host.now = host.now.addSecs(5 * 60);
    // The journal holds the eaten amount, not the serving: 2 × 10 gives the 20 grams checked next.
    // The group "Meat" goes with it, while the quick add before it has an empty group.
    QVERIFY(day.addItem({"Ham", 10, 2, 0, 0, 0, "Meat"}).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    host.now = host.now.addSecs(5 * 60);
    // New entries go in front, so Ham is at 0 and Egg at 1. The clock now reads 12:10, yet Egg
    // keeps 12:00:00: changing the grams does not change when it was eaten.
    QVERIFY(day.changeGrams(1, 35).has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    QVERIFY(day.deleteEntry(0).has_value());
    QVERIFY(journalHas({{"Egg", 35, "12:00:00", ""}}));
    // Ham comes back as it was added, not as of the time of the undo.
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 35, "12:00:00", ""}}));
    // Undo runs backwards through the edits: the first took back the deletion of Ham, this one
    // takes back the change of grams, so Egg goes from 35 to 30.
    QVERIFY(day.undoEdit().has_value());
    QVERIFY(journalHas({{"Ham", 20, "12:05:00", "Meat"}, {"Egg", 30, "12:00:00", ""}}));
    // One signal for each successful change: two adds, one change of grams, one deletion and two
    // undos make 6.
    QCOMPARE(journalChanged.count(), 6);
    // The day's total follows the undos too: Ham 20 and Egg 30 make 50.
    const std::vector<JournalDay> monday = {{kMonday, 1, 100.0, 50.0}};
    QVERIFY(test::valueOf(host.journal->journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(host.told.empty());
}

void DayJournalTest::aMealKeepsTheEarlierEntriesDetails()
{
    // The meals file is handed to the constructor because the host opens the meals store while it
    // starts; written later, it would not be there to be read.
    DayHost host("100", {{kMealsFileName, "\"Breakfast\",2\r\n\"Egg\",12\r\n\"Rye\",5\r\n"}});
    DayDocument& day = *host.day;
    day.openJournal();
    const auto journalHas = [&](const std::vector<JournalEntry>& entries) {
        return test::valueOf(host.journal->journalDay(kMonday)) == entries;
    };
    QVERIFY(day.addItem({"Ham", 10, 2, 0, 0, 0, "Meats"}).has_value());
    // Half an hour apart, so the meal's foods (12:30:00) can be told from Ham (12:00:00) in the
    // journal.
    host.now = host.now.addSecs(30 * 60);
    QVERIFY(day.addMeal("Breakfast").has_value());
    // The meal's foods come in its order at the time it was added; Ham keeps its own.
    QVERIFY(journalHas({{"Rye", 5, "12:30:00", ""}, {"Egg", 12, "12:30:00", ""}, {"Ham", 20, "12:00:00", "Meats"}}));
    // The meal is one step for undo: both of its foods go at once, and Ham's time and group must
    // survive the list being cut back.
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
    // The meal repeats Egg 12 and Milk 8 from the record file on purpose: matching entries by name
    // and grams alone could hand a meal food's time to an older entry.
    DayHost host(record, {{kMealsFileName, "\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n"}});
    DayDocument& day = *host.day;
    day.openJournal();
    // record.dat keeps neither time nor group, so its entries enter the journal with both empty.
    // The total of 26 in its first line is 6 + 12 + 8.
    const std::vector<JournalEntry> before = {{"Pita", 6, "", ""}, {"Egg", 12, "", ""}, {"Milk", 8, "", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == before);
    // With the clock moved, a time passed on by mistake would show as 12:30:00 where the check
    // after the undo expects an empty one.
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
    // Without the lock really held, the saves below would reach the journal and the test would
    // check nothing about a locked one.
    QVERIFY(other);

    // Both adds must succeed although the journal cannot be written: a journal fault is told by
    // message and does not make the edit fail.
    QVERIFY(day.addEntry({"Egg", 30}, QStringLiteral("Quick add")).has_value());
    QVERIFY(day.addEntry({"Ham", 20}, QStringLiteral("Quick add")).has_value());
    const QString file = QString::fromStdString((host.folder() / kJournalFileName).string());
    const std::vector<Told> once = {
        {QStringLiteral("The journal ") + file +
             QStringLiteral(" could not be written (the journal is locked by another program).\nThe record file was "
                            "saved; the journal is brought up to date at the next change that can write it."),
         QStringLiteral("Journal Error")}};
    // The list is compared whole, so a second message for the second failed save would fail here.
    QVERIFY(host.told == once);
    // Each change is in the record file all the same.
    QCOMPARE(test::readBytes(host.recordPath()),
             std::string("#2026-03-16#,100,50,0\r\n2\r\n\"Ham\",20\r\n\"Egg\",30\r\n0\r\n0\r\n0\r\n"));

    other.reset();
    // Releasing the lock does not write anything by itself in this test; the next successful save
    // does. It brings over this change together with the two adds that were missed.
    QVERIFY(day.changeGrams(1, 35).has_value());
    std::vector<Told> caughtUp = once;
    caughtUp.push_back(
        {QStringLiteral("The journal ") + file + QStringLiteral(" is up to date again: it now also holds 2026-03-16."),
         QStringLiteral("Journal Error")});
    QVERIFY(host.told == caughtUp);
    // Both missed entries arrive with the time at which they were added, and Egg with its new
    // grams, so the store has to hold on to these details until a write succeeds.
    const std::vector<JournalEntry> entries = {{"Ham", 20, "12:00:00", ""}, {"Egg", 35, "12:00:00", ""}};
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == entries);
}

void DayJournalTest::damagedJournalIsMovedAsideAndToldOnce()
{
    DayHost host;
    DayDocument& day = *host.day;
    // Can be written after the host is built because the journal is not opened until the next
    // line. 4096 bytes of 'x' are not a database, which is the reason quoted in the message.
    test::writeBytes(host.folder() / kJournalFileName, std::string(4096, 'x'));
    day.openJournal();
    // The suffix of the file kept aside is the host's clock, 2026-03-16 at 12:00:00, which is why
    // the exact name can be expected here.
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
    // Returning true lets the export go on to its end, so the outcome checked below is Written.
    const ExportProgress goOn = [](std::size_t, std::size_t) { return true; };
    QCOMPARE(test::faultText(host.journal->exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<std::string>("the journal is not open, so the days it keeps cannot be read"));
    day.openJournal();
    // The comma in the name makes the export put the field in quotes, which the expected bytes
    // check.
    QVERIFY(day.addEntry({"Egg, boiled", 30}, QStringLiteral("Quick add")).has_value());
    QCOMPARE(test::valueOf(host.journal->exportJournal(kMonday, kMonday, files, goOn)),
             std::optional<ExportOutcome>(ExportOutcome::Written));
    // The file starts with the UTF-8 byte order mark. Its literal is kept apart from the text
    // because a hex escape takes in as many hex digits as follow, and the "da" of "date" would be
    // read as part of \xBF.
    QCOMPARE(test::readBytes(files.entries),
             std::string("\xEF\xBB\xBF"
                         "date,time,food,grams\r\n2026-03-16,12:00:00,\"Egg, boiled\",30\r\n"));
    // The balance is budget less total: 100 - 30 = 70.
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
    // The total is the record file's own figure, 40, and not a sum of entries: there are none,
    // since the Egg saved earlier is gone with the file that was replaced.
    const std::vector<JournalDay> monday = {{kMonday, 1, 150.0, 40.0}};
    QVERIFY(test::valueOf(host.journal->journalSpan(kMonday, kMonday)) == monday);
    QVERIFY(test::valueOf(host.journal->journalDay(kMonday)) == std::vector<JournalEntry>{});
}

namespace {

// Sets the clock to `date` at `hour`:00.
void at(DayHost& host, Date date, int hour)
{
    // The document takes the date and the time from two separate functions, so both have to move
    // together. Nothing is told to the document here: a new date takes effect when it is next used
    // or started.
    host.today = date;
    const std::chrono::year_month_day day{date};
    host.now = QDateTime(QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))), QTime(hour, 0));
}

// Adds `entries` to today in order, as Quick add does, a minute apart.
void eat(DayHost& host, const std::vector<DietEntry>& entries)
{
    for (const DietEntry& entry : entries) {
        // QVERIFY returns from this helper alone, not from the test that called it, so the caller
        // goes on; whereRecordAndJournalDisagree asks afterwards whether something failed.
        QVERIFY(host.day->addEntry(entry, QStringLiteral("Quick add")).has_value());
        // Moved after the add, so the first entry gets the time set by the caller and the clock
        // ends a minute past the last one: two foods from 08:00 are at 08:00 and 08:01 and leave
        // it at 08:02. A second call carries on from there.
        host.now = host.now.addSecs(60);
    }
}

// The alike days: Oats 10 and Milk 8, from 12:00 on Monday and 08:00 after.
const std::vector<DietEntry> kAlike = {{"Oats", 10}, {"Milk", 8}};
constexpr Date kThursday = std::chrono::year(2026) / std::chrono::March / 19;

// Monday with the alike day, the journal open from the start.
void alikeMonday(DayHost& host)
{
    // Opened before the first entry so that Monday's times reach the journal as they happen.
    host.day->openJournal();
    eat(host, kAlike);
}

// Monday, then Tuesday at 08:00, alike days; the clock stays on Tuesday.
void twoAlikeDays(DayHost& host)
{
    // Tuesday's first add is what turns the day over: Monday's entries move to the previous day in
    // record.dat, and the new day is told. Rows that do not look at that message clear `told`
    // afterwards.
    alikeMonday(host);
    at(host, kTuesday, 8);
    eat(host, kAlike);
}

// Exit, record.dat made lost by `lose`, a start on Tuesday, and a Tea at 09:00.
void loseAndStartAgain(DayHost& host, const std::function<void()>& lose)
{
    twoAlikeDays(host);
    // restart() ends the run that had the journal open and starts one with it closed. The file is
    // then changed under this idle run, and the second restart() is the start that meets the
    // change.
    host.restart();
    lose();
    // Cleared before the start that meets the loss, so the row sees that start's messages and not
    // the earlier New Day.
    host.told.clear();
    host.restart();
    // The lost days can come back from here on, as the start itself reads record.dat with the
    // journal still closed. The Tea comes afterwards to show that adding works on top of the days
    // made again.
    host.day->openJournal();
    // Just the time moves; `today` is still Tuesday from twoAlikeDays.
    host.now = QDateTime(QDate(2026, 3, 17), QTime(9, 0));
    eat(host, {{"Tea", 1}});
}

// The one path of a row: its steps, then what the journal and record.dat
// hold and what the user was told after `host.told` was last cleared
// ("title: text", the journal's file named %journal).
struct PathCase {
    const char* name;
    std::function<void(DayHost&)> steps;
    std::string journal;
    std::string record;
    std::vector<std::string> told;
    // Run on a small disk of its own, which the steps may fill.
    bool smallDisk = false;
};

// Fills the small disk of `host`'s folder but for `pagesLeft` pages of 4 KiB.
void fillTheDisk(DayHost& host, int pagesLeft)
{
    const std::filesystem::path filler = host.path("filler");
    {
        // Flushing after each block makes a full disk show at once instead of leaving bytes in the
        // stream's buffer; the first failed write or flush ends the loop. The inner scope closes
        // the file before its size is taken.
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
        }
    }
    const std::uintmax_t size = std::filesystem::file_size(filler);
    const std::uintmax_t room = std::uintmax_t(pagesLeft) * 4096;
    // Cutting the file's end off frees exactly the wanted room, for example 8192 bytes for 2
    // pages. A filler no larger than that is cut to 0, as the unsigned subtraction would otherwise
    // wrap to a huge size.
    std::filesystem::resize_file(filler, size > room ? size - room : 0);
}

void emptyTheDisk(DayHost& host) { std::filesystem::remove(host.path("filler")); }

// One day as journalText writes it: date, budget, total, then the entries newest first with time
// and group in brackets. The group is empty here, hence the blank before the closing bracket. An
// entry with neither has no brackets, and an undated day starts with "? -" in place of date and
// budget.
const std::string kMondayLine = "2026-03-16 100 18: Milk 8 (12:01:00 ), Oats 10 (12:00:00 )\n";
const std::string kTuesdayLine = "2026-03-17 100 18: Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n";
// The first line is date, budget, today's total and the number of earlier totals. Those totals
// follow, then four lists, each led by its count: today and the three days before. Here: 18 today,
// one earlier total of 18, two entries today, two for Monday and two empty lists.
const std::string kTuesdayRecord =
    "#2026-03-17#,100,18,1\r\n18\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n";
// Today and Monday as they were made again, with a Tea taken after.
const std::string kRebuiltJournal =
    kMondayLine + "2026-03-17 100 19: Tea 1 (09:00:00 ), Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n";
// Tuesday's total is 8 + 10 + 1 = 19 with the Tea, and Monday is back both as the earlier total of
// 18 and as the second list.
const std::string kRebuiltRecord =
    "#2026-03-17#,100,19,1\r\n18\r\n3\r\n\"Tea\",1\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
    "\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n";
const std::string kNewDay = "New Day: A New Day!!! Data File Updated.";
const std::string kNoRecordFile = "Data File Open: No Record Data File in home directory. A new Data File is created.";

std::vector<PathCase> pathCases()
{
    std::vector<PathCase> cases;
    cases.push_back({"1 copy put back at Exit, start on a later day: the day after the copy keeps its own",
                     [](DayHost& host) {
                         alikeMonday(host);
                         // Taken before Tuesday's first save, so the copy still has Monday as
                         // today.
                         const std::string copy = test::readBytes(host.recordPath());
                         at(host, kTuesday, 8);
                         eat(host, {{"Oats", 10}, {"Milk", 8}, {"Egg", 6}});
                         // Tuesday and Wednesday share Oats and Milk with Monday and differ in one
                         // food, so filing the copy's Monday under a wrong date would show in the
                         // journal.
                         at(host, kWednesday, 8);
                         eat(host, {{"Oats", 10}, {"Milk", 8}, {"Tuna", 25}});
                         // After this the copy goes back and Thursday starts from it. record.dat
                         // then knows Monday as the last day and has no trace of Tuesday or
                         // Wednesday, while the journal must still hold both unchanged.
                         host.restart();
                         test::writeBytes(host.recordPath(), copy);
                         at(host, kThursday, 9);
                         host.told.clear();
                         host.restart();
                         host.day->openJournal();
                     },
                     kMondayLine + "2026-03-17 100 24: Egg 6 (08:02:00 ), Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n" +
                         "2026-03-18 100 43: Tuna 25 (08:02:00 ), Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n" +
                         "2026-03-19 100 0:\n",
                     "#2026-03-19#,100,0,1\r\n18\r\n0\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n",
                     {kNewDay}});
    cases.push_back({"2 day used while the journal was locked, filed in the same run with its times",
                     [](DayHost& host) {
                         alikeMonday(host);
                         test::OtherProgram other = test::lockJournal(host.folder());
                         QVERIFY(other);
                         at(host, kTuesday, 8);
                         eat(host, kAlike);
                         other.reset();
                         // Drops the New Day and the lock's message, leaving the one that says the
                         // journal has caught up.
                         host.told.clear();
                         eat(host, {{"Egg", 6}});
                         // Read through the host's own store as well, which must agree with the
                         // separate reader used after the steps.
                         const std::vector<JournalEntry> tuesday = {
                             {"Egg", 6, "08:02:00", ""}, {"Milk", 8, "08:01:00", ""}, {"Oats", 10, "08:00:00", ""}};
                         QVERIFY(test::valueOf(host.journal->journalDay(kTuesday)) == tuesday);
                     },
                     kMondayLine + "2026-03-17 100 24: Egg 6 (08:02:00 ), Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n",
                     "#2026-03-17#,100,24,1\r\n18\r\n3\r\n\"Egg\",6\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n"
                     "\"Oats\",10\r\n0\r\n0\r\n",
                     {"Journal Error: The journal %journal is up to date again: it now also holds 2026-03-17."}});
    cases.push_back({"2 day used while the journal was locked, filed by its date at the next day's start",
                     [](DayHost& host) {
                         alikeMonday(host);
                         test::OtherProgram other = test::lockJournal(host.folder());
                         QVERIFY(other);
                         at(host, kTuesday, 8);
                         eat(host, kAlike);
                         other.reset();
                         // The lock is gone, but this run never opens the journal, so Tuesday
                         // stays unfiled until Wednesday's openJournal() takes it from record.dat,
                         // where it is by then the previous day.
                         host.restart();
                         at(host, kWednesday, 9);
                         host.told.clear();
                         host.restart();
                         host.day->openJournal();
                     },
                     // The times were in that run's memory only: record.dat does not keep them.
                     kMondayLine + "2026-03-17 100 18: Milk 8, Oats 10\n2026-03-18 100 0:\n",
                     "#2026-03-18#,100,0,2\r\n18\r\n18\r\n0\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n"
                     "\"Oats\",10\r\n0\r\n",
                     {kNewDay}});
    cases.push_back(
        {"3 record.dat deleted after Exit: today and the day before made again from the journal",
         [](DayHost& host) { loseAndStartAgain(host, [&host] { std::filesystem::remove(host.recordPath()); }); },
         kRebuiltJournal,
         kRebuiltRecord,
         {kNoRecordFile,
          "Data File Open: record.dat was missing: today and the last day were made again from the "
          "journal."}});
    cases.push_back({"3 record.dat damaged after Exit: made again from the journal, the damaged file kept aside",
                     [](DayHost& host) {
                         loseAndStartAgain(host, [&host] { test::writeBytes(host.recordPath(), "not a record\r\n"); });
                         bool keptAside = false;
                         // The search goes by the start of the name and the exact bytes, and
                         // passes over lock files. The dot after "record.dat" in the prefix leaves
                         // out the record file itself. The message below has the full name,
                         // stamped 08:02:00, where the clock stood after Tuesday's two foods.
                         for (const auto& file : std::filesystem::directory_iterator(host.folder())) {
                             const std::string name = file.path().filename().string();
                             keptAside = keptAside || (name.starts_with("record.dat.") && !name.ends_with(".lock") &&
                                                       test::readBytes(file.path()) == "not a record\r\n");
                         }
                         QVERIFY(keptAside);
                     },
                     kRebuiltJournal,
                     kRebuiltRecord,
                     {"Data File Error: The record file %folder/record.dat is damaged (line 1: no date of the "
                      "form #yyyy-mm-dd#).\nIt was kept as record.dat.damaged-20260317-080200 in %folder.",
                      kNoRecordFile,
                      "Data File Open: record.dat was damaged: today and the last day were made again from the "
                      "journal."}});
    cases.push_back({"3 record.dat new (another program's) after Exit: made again from the journal",
                     [](DayHost& host) {
                         // The file put there is valid and dated Tuesday, but empty and with a
                         // budget of 700. The expected result has 100, so the budget comes back
                         // from the journal along with the entries.
                         loseAndStartAgain(host, [&host] {
                             test::writeBytes(host.recordPath(), "#2026-03-17#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n");
                         });
                     },
                     kRebuiltJournal,
                     kRebuiltRecord,
                     {"Data File Open: record.dat was new: today and the last day were made again from the "
                      "journal."}});
    cases.push_back(
        {"3 yesterday's copy put back while Veltrano runs: today comes back from the journal",
         [](DayHost& host) {
             alikeMonday(host);
             const std::string copy = test::readBytes(host.recordPath());
             at(host, kTuesday, 8);
             eat(host, kAlike);
             test::writeBytes(host.recordPath(), copy);
             host.told.clear();
             // The journal is open here, so reading Monday's copy on Tuesday turns the day over
             // and then brings Tuesday back within this one call. The checks after it look at the
             // document in memory, not just the files.
             QVERIFY(host.day->readAgain().has_value());
             QCOMPARE(host.day->records().Today.Count, std::int16_t(2));
             QCOMPARE(host.day->ledger().TodayTotal, 18.0);
             const std::vector<JournalEntry> held = {{"Milk", 8, "08:01:00", ""}, {"Oats", 10, "08:00:00", ""}};
             QVERIFY(test::valueOf(host.journal->journalDay(kTuesday)) == held);
         },
         kMondayLine + kTuesdayLine,
         kTuesdayRecord,
         {kNewDay}});
    cases.push_back({"3 yesterday's copy put back at Exit, start the same day: today comes back from the journal",
                     [](DayHost& host) {
                         alikeMonday(host);
                         const std::string copy = test::readBytes(host.recordPath());
                         at(host, kTuesday, 8);
                         eat(host, kAlike);
                         host.restart();
                         test::writeBytes(host.recordPath(), copy);
                         host.told.clear();
                         host.restart();
                         // Up to here the document has a fresh, empty Tuesday made from Monday's
                         // copy; opening the journal gives it back its two entries.
                         host.day->openJournal();
                     },
                     kMondayLine + kTuesdayLine,
                     kTuesdayRecord,
                     {kNewDay}});
    cases.push_back({"4 writes missed across a restart on the same day: that day dated, no undated copy",
                     [](DayHost& host) {
                         alikeMonday(host);
                         test::OtherProgram other = test::lockJournal(host.folder());
                         QVERIFY(other);
                         at(host, kTuesday, 8);
                         eat(host, kAlike);
                         // The lock outlasts the restart, so the times of Milk and Oats are lost
                         // with the run that knew them. They are filed without times, and just the
                         // Egg added at 09:00 has one.
                         host.restart();
                         other.reset();
                         host.told.clear();
                         host.day->openJournal();
                         host.now = QDateTime(QDate(2026, 3, 17), QTime(9, 0));
                         eat(host, {{"Egg", 6}});
                     },
                     kMondayLine + "2026-03-17 100 24: Egg 6 (09:00:00 ), Milk 8, Oats 10\n",
                     "#2026-03-17#,100,24,1\r\n18\r\n3\r\n\"Egg\",6\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n"
                     "\"Oats\",10\r\n0\r\n0\r\n",
                     {}});
    cases.push_back(
        {"4 hand edit of two entries of the day before: that day right, no undated copy",
         [](DayHost& host) {
             // The hand edit changes Monday, now the previous day, and leaves Tuesday alone. The
             // journal must follow the new grams (9 + 12 = 21) while keeping Monday's times, and
             // must not file the edited list as another, undated day.
             twoAlikeDays(host);
             host.restart();
             // Monday's Oats 10 made 12 and Milk 8 made 9, and its total 21.
             test::writeBytes(host.recordPath(),
                              "#2026-03-17#,100,18,1\r\n21\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
                              "\"Milk\",9\r\n\"Oats\",12\r\n0\r\n0\r\n");
             host.told.clear();
             host.restart();
             host.day->openJournal();
         },
         "2026-03-16 100 21: Milk 9 (12:01:00 ), Oats 12 (12:00:00 )\n" + kTuesdayLine,
         "#2026-03-17#,100,18,1\r\n21\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",9\r\n\"Oats\",12\r\n"
         "0\r\n0\r\n",
         {}});
    cases.push_back({"5 older record.dat met first on a later day: its day, budget, oldest total and Prev3 kept",
                     [](DayHost& host) {
                         // Monday's record.dat of budget 150 with three earlier alike days, met
                         // first on Wednesday, as at the first start after an upgrade.
                         host.restart();
                         // The journal has to be absent for record.dat to be met first; removing a
                         // file that is not there is no error.
                         std::filesystem::remove(host.path(kJournalFileName));
                         test::writeBytes(
                             host.recordPath(),
                             "#2026-03-16#,150,18,3\r\n18\r\n18\r\n18\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
                             "\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
                             "\"Milk\",8\r\n\"Oats\",10\r\n");
                         // Wednesday's start makes Monday the previous day. record.dat now has
                         // four earlier totals but room for three earlier lists, so the oldest
                         // list drops out of it and lives on in the journal. The three days before
                         // Monday have no known date and are filed undated.
                         at(host, kWednesday, 9);
                         host.told.clear();
                         host.restart();
                         host.day->openJournal();
                         // Monday is dated for the windows as the previous day.
                         QCOMPARE(host.day->earlierDates().earlier[0], std::optional<Date>(kMonday));
                     },
                     "? - 18: Milk 8, Oats 10\n? - 18: Milk 8, Oats 10\n? - 18: Milk 8, Oats 10\n"
                     "2026-03-16 150 18: Milk 8, Oats 10\n2026-03-18 150 0:\n",
                     "#2026-03-18#,150,0,4\r\n18\r\n18\r\n18\r\n18\r\n0\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n"
                     "\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n",
                     {kNewDay}});
    cases.push_back({"6 newer journal refused at open: no side file, left alone, record.dat saved at each step",
                     [](DayHost& host) {
                         // Makes a valid journal with Monday at a total of 0. The restart then
                         // closes it so that its version can be changed from outside.
                         host.day->openJournal();
                         host.restart();
                         test::runSql(host.path(kJournalFileName), "PRAGMA user_version = 99;");
                         host.told.clear();
                         host.day->openJournal();
                         eat(host, kAlike);
                         // Checked before the runSql below, which opens the database itself. The
                         // journal's total stays 0 while record.dat goes on to 18, which shows the
                         // refusal held for the later saves too.
                         for (const char* side : {"-wal", "-shm", "-journal"}) {
                             QVERIFY2(!std::filesystem::exists(host.path(kJournalFileName + std::string(side))), side);
                         }
                         // Read as this version again, to show it was not written.
                         test::runSql(host.path(kJournalFileName),
                                      "PRAGMA user_version = " + std::to_string(kJournalSchemaVersion) + ";");
                     },
                     "2026-03-16 100 0:\n",
                     "#2026-03-16#,100,18,0\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n0\r\n",
                     {"Journal Error: The journal %journal was made by a newer version of Veltrano; it is left as it "
                      "is, and this version will not write it.\nThe record file is saved as before."}});
    cases.push_back({"2 day used while the disk was full for the journal: filed with its times once there is room",
                     [](DayHost& host) {
                         alikeMonday(host);
                         at(host, kTuesday, 8);
                         // Eight KiB are enough for record.dat's save but too little for the
                         // journal's write, so the two files part ways here.
                         fillTheDisk(host, 2);
                         // Measured after the filling and right before the add, so the comparison
                         // covers that one failed write.
                         const std::uintmax_t room = std::filesystem::space(host.folder()).available;
                         eat(host, {{"Oats", 10}});
                         // The failed journal write gave back all the room it took.
                         QCOMPARE(std::filesystem::space(host.folder()).available, room);
                         // record.dat's save comes first: it holds Oats, which the journal could not take.
                         QCOMPARE(test::readBytes(host.recordPath()),
                                  std::string("#2026-03-17#,100,10,1\r\n18\r\n1\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n"
                                              "\"Oats\",10\r\n0\r\n0\r\n"));
                         eat(host, {{"Milk", 8}});
                         QCOMPARE(test::readBytes(host.recordPath()), kTuesdayRecord);
                         emptyTheDisk(host);
                         host.told.clear();
                         // The first save with room again files all three foods. The clock ran on
                         // through the separate calls, so they are at 08:00, 08:01 and 08:02.
                         eat(host, {{"Egg", 6}});
                     },
                     kMondayLine + "2026-03-17 100 24: Egg 6 (08:02:00 ), Milk 8 (08:01:00 ), Oats 10 (08:00:00 )\n",
                     "#2026-03-17#,100,24,1\r\n18\r\n3\r\n\"Egg\",6\r\n\"Milk\",8\r\n\"Oats\",10\r\n2\r\n\"Milk\",8\r\n"
                     "\"Oats\",10\r\n0\r\n0\r\n",
                     {"Journal Error: The journal %journal is up to date again: it now also holds 2026-03-17."},
                     true});
    cases.push_back({"6 journal open failed on a full disk: no side file, record.dat saved, the journal made later",
                     [](DayHost& host) {
                         // Filled before the journal's first open, so the file cannot be made. The
                         // empty suffix in the list below checks the journal itself, the others
                         // its side files.
                         fillTheDisk(host, 2);
                         host.day->openJournal();
                         eat(host, {{"Oats", 10}});

                         for (const char* side : {"", "-wal", "-shm", "-journal"}) {
                             QVERIFY2(!std::filesystem::exists(host.path(kJournalFileName + std::string(side))), side);
                         }
                         QCOMPARE(test::readBytes(host.recordPath()),
                                  std::string("#2026-03-16#,100,10,0\r\n1\r\n\"Oats\",10\r\n0\r\n0\r\n0\r\n"));
                         emptyTheDisk(host);
                         host.told.clear();
                         // This save makes the journal after all, and with Oats at 12:00:00: the
                         // time from before the journal existed was kept for it.
                         eat(host, {{"Milk", 8}});
                     },
                     kMondayLine,
                     "#2026-03-16#,100,18,0\r\n2\r\n\"Milk\",8\r\n\"Oats\",10\r\n0\r\n0\r\n0\r\n",
                     {"Journal Error: The journal %journal is up to date again: it now also holds 2026-03-16."},
                     true});
    return cases;
}

}  // namespace

void DayJournalTest::whereRecordAndJournalDisagree_data()
{
    // A row carries its index alone; the test function builds the table again and looks the case
    // up, which works because pathCases() gives the same order at each call.
    QTest::addColumn<int>("row");
    const std::vector<PathCase> cases = pathCases();
    for (std::size_t row = 0; row < cases.size(); ++row) QTest::newRow(cases[row].name) << int(row);
}

// The paths on which record.dat and the journal disagree, on alike days:
// after each, every day of the journal (dated with budget, total and entries
// with their times, or undated), record.dat's bytes and what the user read.
void DayJournalTest::whereRecordAndJournalDisagree()
{
    QFETCH(int, row);
    // Copied, not bound to a reference: the vector is a temporary and is gone at the end of this
    // line.
    const PathCase path = pathCases()[std::size_t(row)];
    DayHost host;
    // Declared after `host` so that it is destroyed first, while the host's folder still exists.
    std::vector<test::Mounted> mounts;
    if (path.smallDisk) {
        // A non-empty answer is the reason why mounting is not possible here; the row is then
        // skipped with that reason instead of failing.
        if (const std::string why = test::privateMounts(); !why.empty()) QSKIP(why.c_str());
        mounts.push_back(test::Mounted::smallDisk(host.folder(), "256k"));
        // The new disk covers what the host wrote into the folder before, so record.dat is written
        // again and the host restarted to run on the small disk from the start.
        test::writeBytes(host.recordPath(), test::recordFile("2026-03-16", "100", "0"));
        host.restart();
    }
    path.steps(host);
    // A failed check inside the steps leaves just the lambda or helper it stands in. Stopping here
    // keeps the comparisons below from adding failures that merely follow from the first.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(journalDays(host), path.journal);
    QCOMPARE(test::readBytes(host.recordPath()), path.record);
    const QString file = pathText(host.folder() / kJournalFileName);
    const QString folder = pathText(host.folder());
    QStringList told;
    for (const Told& said : host.told) told << said.title + QStringLiteral(": ") + said.text;
    QStringList expected;
    for (const std::string& said : path.told) {
        // The folder is a temporary one whose path is known at run time, so the expected texts
        // hold placeholders that are filled in here.
        expected << QString::fromStdString(said)
                        .replace(QStringLiteral("%journal"), file)
                        .replace(QStringLiteral("%folder"), folder);
    }
    // Number and order count too: a message too many fails the row, and a row with an empty list
    // demands silence.
    QCOMPARE(told, expected);
}
}  // namespace veltrano

// Makes a main() with a QCoreApplication and no GUI. The moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(veltrano::DayJournalTest)
#include "day_journal_test.moc"
