// The main window's start-up, figures, exit and look.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ledger/numbers.h"
#include "mainwin/layout.h"
#include "report/frm_3day.h"
#include "ui/list_box.h"
#include "ui/twips.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Drives the main window as a user does, with clicks and keys, and checks three things after each
// step: the figures shown, the messages told and the exact bytes of record.dat. A new fixture for
// each test and data row gives the window its own folder, a clock the test can move, and lists of
// the messages and questions. A test writes its files first, then starts the window, acts and
// compares, because the start itself reads, rolls over or sets aside the record file. Faults in
// saving are made for real by limiting the size of files the process may write.
const QString kMissingText = QStringLiteral("No Record Data File in home directory. A new Data File is created.");
const QString kMissingTitle = QStringLiteral("Data File Open");
// Also shows the record format: a first line with date, budget, today's total and the number of
// earlier days, then one line for each of those days (here none), then four counts, each followed
// by its entries. Lines end in CR LF, and the tests compare them byte for byte.
const std::string kNewFile = "#2026-12-22#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n";

// Asks for the colour of the role the widget really paints its background with, which need not be
// QPalette::Window.
QColor background(const QWidget& widget) { return widget.palette().color(widget.backgroundRole()); }

// Runs a save with files limited to a few bytes, so that writing fails.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so while an object lives, other files the program
    // writes are held to it as well.
    FileSizeLimit()
    {
        // Must come before the limit is set: by default SIGXFSZ ends the process, whereas ignored
        // it lets the write fail with an error the program can report. The signal stays ignored
        // after the object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        // Eight bytes is less than the date alone takes (#2026-12-22# has twelve), so no record
        // file fits. Only the soft limit is lowered; a lowered hard limit could not be raised
        // again by an ordinary process.
        small.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Puts the limit back, so the object's lifetime marks out the time in which saves fail. A test
    // ends that time with a block or by resetting an optional.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    // A copy would put the old limit back when it is destroyed, while the first object still
    // counts on the small one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

// How a window is closed by the user.
enum class Ending { ExitButton, CloseBox };

}  // namespace

// Lets test data columns hold these enums, since QTest keeps each value by its meta type. The
// macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(RetryAnswer)
Q_DECLARE_METATYPE(Ending)

// Calls `painted` at each Paint event of `window`, before the window paints.
class PaintSpy final : public QObject {
public:
    // The spy must be destroyed before the variables its callback refers to; Qt takes the filter
    // off the window when the spy goes.
    PaintSpy(QWidget& window, std::function<void()> painted) : m_painted(std::move(painted))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the event before its target does, so the callback finds things as they are
        // just before the window draws. The event is then passed on, or the window would stay
        // unpainted.
        if (event->type() == QEvent::Paint) m_painted();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

// QTest runs the private slots in the order they are declared, and calls a slot once for each row
// of the _data slot of the same name.
class MainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so no row finds the files, messages or moved
    // clock of the one before.
    void init() { m_fixture.emplace(); }
    // Runs even when a check has failed and left the test early, so the window and its fixture do
    // not live on into the next test.
    void cleanup() { m_fixture.reset(); }

    void firstStartCreatesTheRecordFile()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();

        // The last value of a message tells whether the window was visible when it came: false
        // here, as the new file is made and reported before the window is shown.
        QCOMPARE(m_fixture->messages, (QList<Message>{{kMissingText, kMissingTitle, false}}));
        QVERIFY(window.isVisible());
        QCOMPARE(findControl<QLineEdit>(window, "txtBudget")->text(), QStringLiteral("700"));
        QCOMPARE(findControl<QLabel>(window, "lblTotal")->text(), QStringLiteral("0"));
        // The balance is the budget less the total: 700 - 0 = 700.
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), QStringLiteral("700"));
        QCOMPARE(findControl<QLabel>(window, "lblAverage")->text(), QStringLiteral("No Data Available"));
        QCOMPARE(QApplication::focusWidget(), findControl<QLineEdit>(window, "txtBudget"));
        QCOMPARE(m_fixture->recordBytes(), kNewFile);
    }

    // The window is on the screen before the journal is opened (its check
    // reads the whole file, and a new day's rows wait on the disk): at the
    // window's first paint no journal is there yet; after it, it is made.
    void journalOpensAfterTheWindowIsPainted()
    {
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "35"));
        const std::filesystem::path journal = m_fixture->folder() / "journal.sqlite";
        std::optional<bool> journalAtFirstPaint;
        // build() makes the window without loading it, so that the spy is in place before
        // Form_Load shows the window. With start() the first paint could be missed.
        frmVeltrano& window = m_fixture->build();
        const auto watch = std::make_unique<PaintSpy>(window, [&] {
            // Only the first paint counts; later ones, when the journal may already exist, must
            // not overwrite the answer.
            if (!journalAtFirstPaint) journalAtFirstPaint = std::filesystem::exists(journal);
        });
        window.Form_Load();
        // Painting and the opening of the journal both need the event loop, which QTRY_VERIFY
        // keeps running until the condition holds or the time is up.
        QTRY_VERIFY(journalAtFirstPaint.has_value());
        QCOMPARE(*journalAtFirstPaint, false);
        QTRY_VERIFY(std::filesystem::exists(journal));
        QCOMPARE(m_fixture->messages, QList<Message>{});
    }

    // A day is new when its date differs from today's, not only when it is earlier, so a file
    // dated 2027-01-03 rolls over on 2026-12-22 too.
    void fileOfAnotherDayRollsOver_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("earlier day") << QStringLiteral("2026-12-19");
        QTest::newRow("later day, clock set back") << QStringLiteral("2027-01-03");
    }

    void fileOfAnotherDayRollsOver()
    {
        QFETCH(QString, date);
        m_fixture->writeFile("record.dat", recordFile(date.toStdString(), "120.5", "35", {98, 110}));
        QVERIFY(m_fixture->start());

        QCOMPARE(
            m_fixture->messages,
            (QList<Message>{{QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day"), false}}));
        // The old total of 35 becomes the first of the earlier days, ahead of 98 and 110, so their
        // number goes from 2 to 3. Today's total starts at 0, and the budget of 120.5 is kept.
        QCOMPARE(m_fixture->recordBytes(),
                 std::string("#2026-12-22#,120.5,0,3\r\n35\r\n98\r\n110\r\n0\r\n0\r\n0\r\n0\r\n"));
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), QStringLiteral("0"));
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblBalance")->text(), QStringLiteral("120.5"));
    }

    // The counterpart of the roll-over: with today's date in the file, the start tells nothing and
    // leaves the bytes as they were.
    void fileOfTodayIsOnlyRead()
    {
        const std::string file = recordFile("2026-12-22", "700", "35");
        m_fixture->writeFile("record.dat", file);
        QVERIFY(m_fixture->start());
        QVERIFY(m_fixture->messages.isEmpty());
        QCOMPARE(m_fixture->recordBytes(), file);
    }

    void leftoversOfACutAreClearedAtStart_data()
    {
        QTest::addColumn<std::string>("leftover");  // a temporary file of a save cut off
        QTest::newRow("of the record file") << std::string(".record.dat.4242-1.veltrano-tmp");
        QTest::newRow("of the meals") << std::string(".meals.txt.4242-1.veltrano-tmp");
        QTest::newRow("of the own foods") << std::string(".myfoods.txt.4242-1.veltrano-tmp");
    }

    void leftoversOfACutAreClearedAtStart()
    {
        QFETCH(std::string, leftover);
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "35"));
        m_fixture->writeFile(leftover, "half a save");
        QVERIFY(m_fixture->start());
        // The leftover goes without a message, as the record file itself is whole and nothing was
        // lost.
        QVERIFY(!std::filesystem::exists(m_fixture->folder() / leftover));
        QCOMPARE(m_fixture->messages, QList<Message>{});
    }

    void saveAfterMidnightKeepsTheUnfinishedDay()
    {
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "35", {98}));
        QVERIFY(m_fixture->start());
        // Moves the clock past midnight while the window stays open, as when the program is left
        // running overnight.
        m_fixture->today = Date{std::chrono::sys_days{kToday} + std::chrono::days{1}};
        // Leaving the budget box saves. That save must not put the new date on yesterday's 35
        // grams, or they would count towards the new day and never be filed.
        QTest::keyClick(findControl<QLineEdit>(m_fixture->window(), "txtBudget"), Qt::Key_Tab);

        // The file still belongs to the day its figures were recorded on...
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "700", "35", {98}));
        QVERIFY(m_fixture->messages.isEmpty());

        // ...so the next look for a new day files that day's 35 grams.
        auto* groups = findControl<ListBox>(m_fixture->window(), "lstFoodGroup");
        QVERIFY(clickRow(*groups, 1));
        // The roll-over puts 35 in front of 98 and begins 2026-12-23 with a total of 0.
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-23", "700", "0", {35, 98}));
    }

    // The new day's figures show as soon as a group click has filed the old day.
    void rolloverByGroupClickShowsTheNewDay()
    {
        // Six earlier days are one short of an average, so the day filed by the click is the one
        // that completes the first week.
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "120", "35", {98, 110, 87, 95, 100, 92}));
        m_fixture->writeFile("proteintable.txt", "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QCOMPARE(findControl<QLabel>(window, "lblAverage")->text(), QStringLiteral("No Data Available"));
        m_fixture->today = Date{std::chrono::sys_days{kToday} + std::chrono::days{1}};
        auto* groups = findControl<ListBox>(window, "lstFoodGroup");
        QVERIFY(clickRow(*groups, 1));

        // The same message as at start, but told with the window visible, since the day changes
        // under an open window.
        QCOMPARE(
            m_fixture->messages,
            (QList<Message>{{QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day"), true}}));
        QCOMPARE(findControl<QLabel>(window, "lblTotal")->text(), QStringLiteral("0"));
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), QStringLiteral("120"));
        // Seven days now: (35 + 98 + 110 + 87 + 95 + 100 + 92) / 7 = 88.14..., and
        // no earlier week yet.
        QCOMPARE(findControl<QLabel>(window, "lblAverage")->text(), QStringLiteral("88\r\n\r\n\r\n\r\n\r\n\r\n"));
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-23", "120", "0", {35, 98, 110, 87, 95, 100, 92}));
    }

    void figuresFollowARecordReadAnew_data()
    {
        QTest::addColumn<std::string>("restored");  // the file's bytes at the click; empty when it is deleted
        QTest::addColumn<QList<Message>>("messages");
        QTest::addColumn<QStringList>("shown");  // budget box, total, balance, averages
        QTest::addColumn<std::string>("afterAdd");
        // Whether the budget box still has the focus, as at start, when the
        // file changes: the click's move of the focus then saves first.
        QTest::addColumn<bool>("focusInBudget");
        // The copy's total of 40 and the 8 grams of Milk make 48. The entry stands under the first
        // of the four counts, which becomes 1.
        const std::string restoredAdd(
            "#2026-12-22#,150,48,7\r\n60\r\n70\r\n80\r\n65\r\n75\r\n50\r\n56\r\n"
            "1\r\n\"Milk\",8\r\n0\r\n0\r\n0\r\n");
        // The hard case: the focus leaving the budget box saves just before the group click reads
        // the file. The copy must come through this, so the old 120 and 35 in memory may not be
        // written over it.
        QTest::newRow("replaced by a restored copy while the budget box has the focus")
            << recordFile("2026-12-22", "150", "40", {60, 70, 80, 65, 75, 50, 56}) << QList<Message>{}
            << QStringList{QStringLiteral("150"), QStringLiteral("40"), QStringLiteral("110"),
                           QStringLiteral("65\r\n\r\n\r\n\r\n\r\n\r\n")}
            << restoredAdd << true;
        // The copy's balance is 150 - 40 = 110, and its average (60 + 70 + 80 + 65 + 75 + 50 + 56)
        // / 7 = 65.14..., shown as 65.
        QTest::newRow("replaced by a restored copy")
            << recordFile("2026-12-22", "150", "40", {60, 70, 80, 65, 75, 50, 56}) << QList<Message>{}
            << QStringList{QStringLiteral("150"), QStringLiteral("40"), QStringLiteral("110"),
                           QStringLiteral("65\r\n\r\n\r\n\r\n\r\n\r\n")}
            << std::string(
                   "#2026-12-22#,150,48,7\r\n60\r\n70\r\n80\r\n65\r\n75\r\n50\r\n56\r\n"
                   "1\r\n\"Milk\",8\r\n0\r\n0\r\n0\r\n")
            << false;
        // The journal holds the day and the seven before it: they come back.
        QTest::newRow("deleted, and made again from the journal")
            << std::string()
            << QList<Message>{{kMissingText, kMissingTitle, true},
                              {QStringLiteral("record.dat was missing: today and the last 7 days were made again from "
                                              "the journal."),
                               kMissingTitle, true}}
            << QStringList{QStringLiteral("120"), QStringLiteral("35"), QStringLiteral("85"),
                           QStringLiteral("96\r\n\r\n\r\n\r\n\r\n\r\n")}
            << std::string(
                   "#2026-12-22#,120,43,7\r\n98\r\n110\r\n87\r\n95\r\n100\r\n92\r\n90\r\n"
                   "1\r\n\"Milk\",8\r\n0\r\n0\r\n0\r\n")
            << false;
    }

    // A group click that reads a record file changed meanwhile shows its
    // figures, and the next Add counts from them.
    void figuresFollowARecordReadAnew()
    {
        QFETCH(std::string, restored);
        QFETCH(QList<Message>, messages);
        QFETCH(QStringList, shown);
        QFETCH(std::string, afterAdd);
        QFETCH(bool, focusInBudget);
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "120", "35", {98, 110, 87, 95, 100, 92, 90}));
        m_fixture->writeFile("proteintable.txt", "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // Reads the controls anew at each call, so the same lambda serves before and after the
        // click.
        const auto figures = [&] {
            return QStringList{
                findControl<QLineEdit>(window, "txtBudget")->text(), findControl<QLabel>(window, "lblTotal")->text(),
                findControl<QLabel>(window, "lblBalance")->text(), findControl<QLabel>(window, "lblAverage")->text()};
        };
        // (98 + 110 + 87 + 95 + 100 + 92 + 90) / 7 = 96
        QCOMPARE(figures(), (QStringList{QStringLiteral("120"), QStringLiteral("35"), QStringLiteral("85"),
                                         QStringLiteral("96\r\n\r\n\r\n\r\n\r\n\r\n")}));
        // The focus leaves the budget box, whose leave saves, before the file changes.
        if (!focusInBudget) QTest::keyClick(findControl<QLineEdit>(window, "txtBudget"), Qt::Key_Tab);
        if (restored.empty()) {
            std::filesystem::remove(m_fixture->recordFile());
        } else {
            m_fixture->writeFile("record.dat", restored);
        }

        // The click has to bring the window's memory in line with the file, not just the labels;
        // the Add further down proves it.
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodGroup"), 1));
        QCOMPARE(m_fixture->messages, messages);
        QCOMPARE(figures(), shown);
        // The copy put back is what the file holds until the next change.
        if (!restored.empty()) QCOMPARE(m_fixture->recordBytes(), restored);

        // Adds the 8 grams of Milk. Had the window kept its old total of 35, the restored rows
        // would end at 43 and not at 48; in the row made again from the journal 35 is right, so
        // there 43 is expected.
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodItem"), 0));
        QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
        QCOMPARE(m_fixture->recordBytes(), afterAdd);
    }

    void figuresShown_data()
    {
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("total");
        QTest::addColumn<std::vector<int>>("dailyTotals");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("averages");

        QTest::newRow("no history") << "700"
                                    << "0" << std::vector<int>{} << "700"
                                    << "No Data Available";
        // The last case without an average, one day short of a week. The round brackets matter:
        // vector<int>(6, 50) is six days of 50, while braces would make two days, 6 and 50.
        QTest::newRow("6 days") << "700"
                                << "0" << std::vector<int>(6, 50) << "700"
                                << "No Data Available";
        QTest::newRow("7 days, six empty lines") << "700"
                                                 << "0" << std::vector<int>{60, 70, 80, 65, 75, 50, 56} << "700"
                                                 << "65\r\n\r\n\r\n\r\n\r\n\r\n";
        std::vector<int> sevenWeeks;
        // Adds seven days of 10, then seven of 20, up to seven of 70. Each week has its own
        // average, so a week cut at the wrong day would show a figure in between.
        for (int week = 0; week < 7; ++week) sevenWeeks.insert(sevenWeeks.end(), 7, 10 * (week + 1));
        // Seven averages fill all the lines, so the text has six line breaks and none at the end.
        // The week at the front of the file comes first.
        QTest::newRow("49 days, seven averages") << "700"
                                                 << "0" << sevenWeeks << "700"
                                                 << "10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70";
        // The balance is not held at zero: 700 - 735 shows as -35.
        QTest::newRow("negative balance") << "700"
                                          << "735" << std::vector<int>{} << "-35"
                                          << "No Data Available";
        // A budget may have a fraction, and the balance keeps it: 70.5 - 20 = 50.5.
        QTest::newRow("fractional budget") << "70.5"
                                           << "20" << std::vector<int>{} << "50.5"
                                           << "No Data Available";
    }

    void figuresShown()
    {
        QFETCH(QString, budget);
        QFETCH(QString, total);
        QFETCH(std::vector<int>, dailyTotals);
        QFETCH(QString, balance);
        QFETCH(QString, averages);
        m_fixture->writeFile("record.dat",
                             recordFile("2026-12-22", budget.toStdString(), total.toStdString(), dailyTotals));
        QVERIFY(m_fixture->start());
        const frmVeltrano& window = m_fixture->window();

        QCOMPARE(findControl<QLineEdit>(window, "txtBudget")->text(), budget);
        QCOMPARE(findControl<QLabel>(window, "lblTotal")->text(), total);
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), balance);
        QCOMPARE(findControl<QLabel>(window, "lblAverage")->text(), averages);
    }

    void creditLineHiddenByTheFirstTick()
    {
        QVERIFY(m_fixture->start());
        auto* timer = findControl<QTimer>(m_fixture->window(), "Timer1");
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 5000);
        const QLabel* credit = findControl<QLabel>(m_fixture->window(), "lblAuthors");
        QVERIFY(credit->isVisible());

        // Sends the timer's signal by name, which runs what is connected to it at once and spares
        // the test the 5000 milliseconds.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(!credit->isVisible());
        // A second tick shows that the handler hides the line and does not switch it on and off;
        // the timer itself goes on running.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(!credit->isVisible());
        QVERIFY(timer->isActive());
    }

    void exitSavesAndClosesTheReport()
    {
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "35"));
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::mouseClick(findControl<QPushButton>(window, "cmd3Day"), Qt::LeftButton);
        QVERIFY(window.reportWindow());
        QVERIFY(window.reportWindow()->isVisible());
        // With the file gone, its bytes can only come back through a save made by Exit.
        std::filesystem::remove(m_fixture->recordFile());

        // Exit ends the event loop it is pressed in.
        QVERIFY(exitEndsTheLoop(window));
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "700", "35"));
        // The report may have been destroyed or merely hidden; either counts as closed.
        QVERIFY(!window.reportWindow() || !window.reportWindow()->isVisible());
    }

    // With nothing left unsaved, the close box is unlike Exit in two ways: it writes no file and
    // leaves the report open.
    void closeBoxWritesNothing()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::mouseClick(findControl<QPushButton>(window, "cmd3Day"), Qt::LeftButton);
        QVERIFY(window.reportWindow());
        // The focus goes back to the budget box, so that closing takes it away.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        findControl<QLineEdit>(window, "txtBudget")->setFocus();
        // Any save while closing would make the file again, so its absence afterwards proves that
        // none took place.
        std::filesystem::remove(m_fixture->recordFile());
        // Clears the message that the start gave about the missing file, so that only closing can
        // add one.
        m_fixture->messages.clear();

        QVERIFY(window.close());
        // Lets events that closing has queued run before the checks, in case a handler acts late.
        QCoreApplication::processEvents();

        QVERIFY(!std::filesystem::exists(m_fixture->recordFile()));
        QVERIFY(m_fixture->messages.isEmpty());
        QVERIFY(window.reportWindow()->isVisible());
    }

    void destroyingTheWindowRunsNoHandler_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("budget box with a new budget typed") << "txtBudget";
        QTest::newRow("item list, grown while it has the focus") << "lstFoodItem";
    }

    // The controls lose the focus while the window is destroyed: no handler may
    // save, tell the user anything or touch the window then.
    void destroyingTheWindowRunsNoHandler()
    {
        QFETCH(QString, focus);
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "35"));
        m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Rye\",1,\"slice\",3\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        if (focus == QStringLiteral("txtBudget")) {
            budget->selectAll();
            // The new budget is typed but not entered, so a leave handler running during
            // destruction would have something to save.
            QTest::keyClicks(budget, QStringLiteral("650"));
        } else {
            // Leaving the budget box first lets its own handler run now.
            findControl<QPushButton>(window, "cmdExit")->setFocus();
            auto* groups = findControl<ListBox>(window, "lstFoodGroup");
            // Choosing the group fills the item list with the Rye of the table, so the list has a
            // food in it when it gets the focus.
            groups->setSelectedIndex(0);
            emit groups->Click();
            findControl<ListBox>(window, "lstFoodItem")->setFocus();
        }
        // Without the focus on the named control its destruction would cause no leave, and the
        // test would pass without testing anything.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Taken after the saves that the set-up itself causes, so any later difference comes from
        // the destruction.
        const std::string before = m_fixture->recordBytes();
        m_fixture->messages.clear();

        m_fixture->destroyWindow();
        QCoreApplication::processEvents();

        QCOMPARE(m_fixture->recordBytes(), before);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void damagedFileIsKeptAside_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<int>("line");

        QTest::newRow("cut short") << std::string("#2026-12-22#,700,0,3\r\n50\r\n60\r\n") << 4;
        QTest::newRow("count out of range") << std::string("#2026-12-22#,700,0,0\r\n120\r\n0\r\n0\r\n0\r\n") << 2;
        // The date lacks its number signs, so the very first line cannot be read.
        QTest::newRow("no date") << std::string("2026-12-22,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n") << 1;
    }

    void damagedFileIsKeptAside()
    {
        QFETCH(std::string, bytes);
        QFETCH(int, line);
        m_fixture->writeFile("record.dat", bytes);
        QVERIFY(m_fixture->start());

        // The name carries the fixture's date and time, 2026-12-22 10:15:00, which makes it known
        // beforehand.
        const std::string keptName = "record.dat.damaged-20261222-101500";
        QCOMPARE(m_fixture->readFile(keptName), bytes);
        QCOMPARE(m_fixture->recordBytes(), kNewFile);
        // Once the damaged file is moved away, the start goes on as if there were none. So the
        // damage is told first and the making of a new file second.
        QCOMPARE(m_fixture->messages.size(), 2);
        const Message damaged = m_fixture->messages[0];
        const QString folder = pathText(m_fixture->folder());
        QCOMPARE(damaged.title, QStringLiteral("Data File Error"));
        // The reason after the line number differs from row to row, so only the text before and
        // after it is compared here; damageIsNamedInWords checks one message in full.
        QVERIFY2(damaged.text.startsWith(
                     QStringLiteral("The record file %1/record.dat is damaged (line %2: ").arg(folder).arg(line)),
                 qPrintable(damaged.text));
        QVERIFY2(damaged.text.endsWith(
                     QStringLiteral(").\nIt was kept as %1 in %2.").arg(QString::fromStdString(keptName), folder)),
                 qPrintable(damaged.text));
        QCOMPARE(m_fixture->messages[1], (Message{kMissingText, kMissingTitle, false}));
        QCOMPARE(findControl<QLineEdit>(m_fixture->window(), "txtBudget")->text(), QStringLiteral("700"));
    }

    // A record file that an editor saved with a byte order mark is the same
    // file: read, shown, and saved again without the mark.
    void byteOrderMarkIsPassedOver()
    {
        // The three bytes are the byte order mark in UTF-8. Read as part of the first line, they
        // would stand before the number sign of the date and the file would count as damaged.
        m_fixture->writeFile("record.dat", "\xEF\xBB\xBF" + recordFile("2026-12-22", "150", "35", {98}));
        QVERIFY(m_fixture->start());
        QVERIFY(m_fixture->messages.isEmpty());
        QCOMPARE(findControl<QLineEdit>(m_fixture->window(), "txtBudget")->text(), QStringLiteral("150"));
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), QStringLiteral("35"));
        QVERIFY(!std::filesystem::exists(m_fixture->folder() / "record.dat.damaged-20261222-101500"));

        auto* budget = findControl<QLineEdit>(m_fixture->window(), "txtBudget");
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("140"));
        QTest::keyClick(budget, Qt::Key_Return);
        QVERIFY(m_fixture->messages.isEmpty());
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "140", "35", {98}));
    }

    void damageIsNamedInWords()
    {
        m_fixture->writeFile("record.dat", "#2026-12-22#,700,0,0\r\n120\r\n0\r\n0\r\n0\r\n");
        QVERIFY(m_fixture->start());
        const QString folder = pathText(m_fixture->folder());
        // value(0) gives an empty message when the list is empty, so a missing message fails the
        // comparison and does not stop the program. The folder fills both places marked %1.
        QCOMPARE(m_fixture->messages.value(0).text,
                 QStringLiteral("The record file %1/record.dat is damaged (line 2: the count 120 is outside 0 to "
                                "101).\nIt was kept as record.dat.damaged-20261222-101500 in %1.")
                     .arg(folder));
    }

    void endingWithAnUnsavableChangeAsks_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<RetryAnswer>("answer");
        // Two ways of ending with three answers each make six rows, named from the pair.
        for (const auto& [ending, name] :
             {std::pair(Ending::ExitButton, "Exit"), std::pair(Ending::CloseBox, "close box")}) {
            QTest::addRow("%s, quit without saving", name) << ending << RetryAnswer::QuitWithoutSaving;
            QTest::addRow("%s, try again, and it saves", name) << ending << RetryAnswer::TryAgain;
            QTest::addRow("%s, cancel", name) << ending << RetryAnswer::Cancel;
        }
    }

    // Exit, or the close box, that cannot save says what would be lost; it
    // saves when asked to try again once the fault has gone, and Cancel goes
    // back to the window with every figure kept.
    void endingWithAnUnsavableChangeAsks()
    {
        QFETCH(Ending, ending);
        QFETCH(RetryAnswer, answer);
        const std::string file = recordFile("2026-12-22", "700", "35");
        m_fixture->writeFile("record.dat", file);
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // The report is opened so that Cancel can be shown to leave it alone. It may take the
        // activation, hence the wait for the main window before typing.
        QTest::mouseClick(findControl<QPushButton>(window, "cmd3Day"), Qt::LeftButton);
        QVERIFY(window.reportWindow());
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        budget->setFocus();
        // Held in an optional so that the limit can be lifted in the middle of the ending, from
        // within the question, and not only at the end of a block.
        std::optional<FileSizeLimit> limit;
        limit.emplace();
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("150"));
        // This save fails and tells so once. The budget of 150 is now held in memory only, which
        // is what makes the ending ask.
        QTest::keyClick(budget, Qt::Key_Return);
        QCOMPARE(m_fixture->messages.size(), 1);
        m_fixture->messages.clear();
        // Stands in for the user's answer. For TryAgain the fault is removed before the answer is
        // given, so the repeated save succeeds. It refers to local variables, so no question may
        // come after this function returns.
        m_fixture->retry = [&] {
            if (answer == RetryAnswer::TryAgain) limit.reset();
            return answer;
        };

        // Both ways give true when the window really ended; close() gives false when the window
        // refuses to close.
        const bool ended = ending == Ending::ExitButton ? exitEndsTheLoop(window) : window.close();
        limit.reset();

        const QString path = pathText(m_fixture->recordFile());
        QCOMPARE(m_fixture->questions.size(), 1);
        const Message& question = m_fixture->questions[0];
        QVERIFY2(question.text.startsWith(QStringLiteral("The record file ") + path +
                                          QStringLiteral(" could not be saved: cannot write ") + path),
                 qPrintable(question.text));
        // The losses are named from memory, not from the file: the budget of 150, and 150 - 35 =
        // 115.
        QVERIFY2(question.text.endsWith(QStringLiteral(".\nTry again, cancel to go back to the window, or quit and "
                                                       "lose these changes: a budget of 150, today's total of 35 "
                                                       "(0 entries) and a balance of 115.")),
                 qPrintable(question.text));
        QCOMPARE(question.title, QStringLiteral("Data File Error"));
        QCOMPARE(question.windowVisible, true);
        QCOMPARE(m_fixture->messages, QList<Message>{});
        // Only TryAgain writes the new budget. After the other two answers the old file must be
        // whole, although a save was begun.
        QCOMPARE(m_fixture->recordBytes(),
                 answer == RetryAnswer::TryAgain ? recordFile("2026-12-22", "150", "35") : file);
        QCOMPARE(ended, answer != RetryAnswer::Cancel);
        if (answer != RetryAnswer::Cancel) return;

        // Back in the window, the figures and the open report are as they were,
        // and the next ending, with the fault gone, saves them without a question.
        QVERIFY(window.isVisible());
        QCOMPARE(budget->text(), QStringLiteral("150"));
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), QStringLiteral("115"));
        QVERIFY(window.reportWindow() && window.reportWindow()->isVisible());
        // The limit is gone by now, so this ending saves quietly, and the number of questions
        // stays at the one asked before.
        QVERIFY(ending == Ending::ExitButton ? exitEndsTheLoop(window) : window.close());
        QCOMPARE(m_fixture->questions.size(), 1);
        QCOMPARE(m_fixture->messages, QList<Message>{});
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "150", "35"));
    }

    void questionAfterAFailedSaveAnswersByKey_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<RetryAnswer>("answer");
        QTest::newRow("Escape cancels") << QKeyCombination(Qt::Key_Escape) << RetryAnswer::Cancel;
        QTest::newRow("Enter tries again") << QKeyCombination(Qt::Key_Return) << RetryAnswer::TryAgain;
        QTest::newRow("Alt+Q quits without saving") << (Qt::AltModifier | Qt::Key_Q) << RetryAnswer::QuitWithoutSaving;
        QTest::newRow("Alt+T tries again") << (Qt::AltModifier | Qt::Key_T) << RetryAnswer::TryAgain;
        QTest::newRow("Alt+C cancels") << (Qt::AltModifier | Qt::Key_C) << RetryAnswer::Cancel;
    }

    // The program's own question box, answered from the keyboard.
    void questionAfterAFailedSaveAnswersByKey()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(RetryAnswer, answer);
        // The fixture answers questions by itself, so this test takes the environment for the real
        // desktop to get the box on the screen.
        const Environment desktop = desktopEnvironment(m_fixture->folder(), m_fixture->folder());
        QStringList buttons;
        bool closedByKey = false;
        // Queued beforehand because askRetry does not return while the box is open; the lambda
        // runs in the event loop of the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed QVERIFY would only leave the lambda, and the box would wait for an answer
            // for good; qFatal ends the run.
            if (!box) qFatal("the question box is not on show");
            for (const QAbstractButton* button : box->buttons()) buttons.append(button->text());
            // Access keys work in the active window only.
            QApplication::setActiveWindow(box);
            if (!QTest::qWaitForWindowActive(box)) qFatal("the question box does not become active");
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
            // An access key presses its button a moment later, as a click would.
            closedByKey = QTest::qWaitFor([box] { return !box->isVisible(); });
            // Closes a box that the key did not close, so that askRetry returns and the test can
            // go on to its checks.
            if (!closedByKey) box->done(0);
        });

        QCOMPARE(
            desktop.askRetry(QStringLiteral("The record file could not be saved."), QStringLiteral("Data File Error")),
            answer);
        // The order of the buttons follows the platform's style, so they are sorted before
        // comparing. The letter after each ampersand is the access key used in the rows above.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Quit Without Saving"),
                                       QStringLiteral("&Try Again")}));
    }

    void failedSaveKeepsTheOldFileAndTheFigures()
    {
        const std::string file = recordFile("2026-12-22", "700", "35");
        m_fixture->writeFile("record.dat", file);
        QVERIFY(m_fixture->start());
        auto* budget = findControl<QLineEdit>(m_fixture->window(), "txtBudget");
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("800"));
        {
            // The limit lasts for this one key press; the end of the block lifts it, so the save
            // at the end of the test can succeed.
            const FileSizeLimit limit;
            QTest::keyClick(budget, Qt::Key_Return);
        }

        // A failed save must leave the earlier file whole, not empty or cut off after the few
        // bytes allowed.
        QCOMPARE(m_fixture->recordBytes(), file);
        // One entry, one message, though Enter also moves the focus on.
        QCOMPARE(m_fixture->messages.size(), 1);
        const QString start =
            QStringLiteral("The record file %1 could not be saved: ").arg(pathText(m_fixture->recordFile()));
        const QString end = QStringLiteral(".\nYour figures are kept in memory and will be saved at the next change.");
        // The size check makes sure that some reason stands between the fixed start and end of the
        // text.
        for (const Message& message : m_fixture->messages) {
            QVERIFY2(message.text.startsWith(start) && message.text.endsWith(end) &&
                         message.text.size() > start.size() + end.size(),
                     qPrintable(message.text));
            QCOMPARE(message.title, QStringLiteral("Data File Error"));
        }
        // The failed save does not undo the entry: the balance already counts from the new budget,
        // 800 - 35 = 765.
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblBalance")->text(), QStringLiteral("765"));

        // The next change saves what memory holds.
        budget->setFocus();
        // The text is not changed again, yet Enter saves, because the 800 in memory has not
        // reached the file.
        QTest::keyClick(budget, Qt::Key_Return);
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "800", "35"));
    }

    void windowLook()
    {
        // Built without loading, since these properties are set when the window is made; only the
        // position needs Form_Load.
        frmVeltrano& window = m_fixture->build();
        QCOMPARE(window.windowTitle(), QStringLiteral("Veltrano"));
        // The title and task bar sizes alone: every size goes to the display at start.
        QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(48, 48)}));
        QCOMPARE(window.size(), QSize(toPixels(5220), toPixels(5685)));
        QCOMPARE(background(window), QColor(192, 192, 255));
        QVERIFY(window.autoFillBackground());
        QCOMPARE(window.palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(findControl<QLabel>(window, "lblTotal")->accessibleDescription(), QStringLiteral("Today's total"));
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->accessibleDescription(), QStringLiteral("Today's balance"));
        QCOMPARE(findControl<QLabel>(window, "lblAverage")->accessibleDescription(),
                 QStringLiteral("Latest 7 day average"));
        QCOMPARE(findControl<QLineEdit>(window, "txtBudget")->accessibleDescription(),
                 QStringLiteral("Today's budget"));

        window.Form_Load();
        // Compares with the part of the screen left free by task bars, and takes the frame, not
        // just the contents. An even and an odd size cannot share an exact centre, hence the one
        // pixel allowed.
        const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void budgetCaptionAccessKeyFocusesTheBudgetBox()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // The budget box has the focus at start, so it must be taken away first, or the check
        // would pass without the key.
        findControl<QPushButton>(window, "cmdExit")->setFocus();
        QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), findControl<QLineEdit>(window, "txtBudget"));
    }

private:
    // An optional lets init() build a fixture in place and cleanup() destroy it, though the test
    // object itself lives through the whole run.
    std::optional<WindowFixture> m_fixture;
};

// Makes the QApplication that widgets need and runs the tests. The .moc include must follow the
// class, because the class is declared in a source file and its meta-object code needs the full
// definition.
QTEST_MAIN(MainWindowTest)
#include "frm_veltrano_test.moc"
