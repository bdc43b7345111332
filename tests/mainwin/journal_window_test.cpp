// The Journal window and the Export window as a user drives them: any earlier
// day picked in the calendar, its entries added again to today, and the
// journal written to the two CSV files the user chose.

#include <QAction>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <memory>
#include <string>

#include "journal_support.h"
#include "temp_folder.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "mainwin/calendar_cells.h"
#include "mainwin/export_dialog.h"
#include "mainwin/journal_window.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The comma and the quotation marks make the CSV export quote this field and double the marks
// inside it.
const std::string kSmoked = "Ham, \"smoked\"";
// The accented letters are spelt as UTF-8 bytes. The literal breaks before "che" because a hex
// escape takes in every hex digit that follows, and the c would otherwise be read as part of \xae.
const std::string kCreme =
    "Cr\xc3\xa8me fra\xc3\xae"
    "che";

// Three days of use, 2026-12-20 to today, journalled as the program journals
// them, one reconcile a day, and the record file as it stands today.
void writeThreeDays(WindowFixture& fixture)
{
    RecordState state;
    resetToNewFile(state.ledger, state.records, dateOf("2026-12-20"));
    insertTodayEntry(state.ledger, state.records, 0, {kCreme, 10});
    insertTodayEntry(state.ledger, state.records, 0, {kSmoked, 20});
    Journal journal = openJournal(fixture.folder());
    RecordDetails details;
    details[0] = {{"12:30:00", "Meat"}, {"08:15:00", "Dairy"}};  // the newest first
    DayDates dates;
    QVERIFY(dates.level(journal, state.ledger, state.records, details).has_value());
    dates.newDay(state.ledger.RecordDate);
    New_Day(state.ledger, state.records, dateOf("2026-12-21"));
    insertTodayEntry(state.ledger, state.records, 0, {"Egg", 6});
    QVERIFY(dates.level(journal, state.ledger, state.records).has_value());
    dates.newDay(state.ledger.RecordDate);
    New_Day(state.ledger, state.records, dateOf("2026-12-22"));
    insertTodayEntry(state.ledger, state.records, 0, {"Tea", 1});
    QVERIFY(dates.level(journal, state.ledger, state.records).has_value());
    fixture.writeRecord([&state](DayLedger& ledger, DietRecords& records) {
        ledger = state.ledger;
        records = state.records;
    });
}

// Joins the three columns of each top-level row with bars, in the order shown. An entry without a
// time begins with the bar, as in "|Tea|1".
QStringList rowsOf(const QTreeWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *list.topLevelItem(row);
        rows << item.text(0) + u'|' + item.text(1) + u'|' + item.text(2);
    }
    return rows;
}

// The file is opened without the text flag, so the byte order mark and the CRLF line ends arrive
// unchanged. A file that cannot be opened gives an empty string, which fails any comparison with
// expected content.
std::string fileBytes(const std::filesystem::path& path)
{
    QFile file(pathText(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The accessible table of the calendar's grid of days.
QAccessibleTableInterface* daysOf(const QCalendarWidget& calendar)
{
    auto* grid = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!grid) return nullptr;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    return table ? table->tableInterface() : nullptr;
}

// The cells of the grid that read as `name`.
QList<QAccessibleInterface*> cellsNamed(QAccessibleTableInterface& days, const QString& name)
{
    QList<QAccessibleInterface*> found;
    for (int row = 0; row < days.rowCount(); ++row) {
        for (int column = 0; column < days.columnCount(); ++column) {
            QAccessibleInterface* cell = days.cellAt(row, column);
            if (cell && cell->text(QAccessible::Name) == name) found << cell;
        }
    }
    return found;
}

// The names of the cells marked focused, as a screen reader finds the focus.
QStringList focusedNames(QAccessibleTableInterface& days)
{
    QStringList names;
    for (int row = 0; row < days.rowCount(); ++row) {
        for (int column = 0; column < days.columnCount(); ++column) {
            QAccessibleInterface* cell = days.cellAt(row, column);
            if (cell && cell->state().focused) names << cell->text(QAccessible::Name);
        }
    }
    return names;
}

}  // namespace

class JournalWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // Record and journal are written first, because the window is to find three days of use
        // already there when it starts.
        writeThreeDays(*m_fixture);
        QVERIFY(m_fixture->start());
    }
    void cleanup() { m_fixture.reset(); }

    void anEarlierDayIsPickedAndItsEntryAddedAgain()
    {
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        JournalWindow* journal = window.journalWindow();
        QVERIFY(journal);
        QTRY_VERIFY(journal->isActiveWindow());
        auto* calendar = findControl<QCalendarWidget>(*journal, "journalCalendar");
        auto* list = findControl<QTreeWidget>(*journal, "journalEntries");
        auto* total = findControl<QLabel>(*journal, "journalDayTotal");
        QTRY_COMPARE(rowsOf(*list), QStringList{QStringLiteral("|Tea|1")});
        QCOMPARE(calendar->dateTextFormat(QDate(2026, 12, 20)).fontWeight(), int(QFont::Bold));
        QCOMPARE(calendar->dateTextFormat(QDate(2026, 12, 19)).fontWeight(), int(QFont::Normal));

        // Two days back by the arrow keys, as a user moves in the calendar.
        calendar->setFocus();
        QWidget* days = QApplication::focusWidget();
        QTest::keyClick(days, Qt::Key_Left);
        QTest::keyClick(days, Qt::Key_Left);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 20));
        QCOMPARE(rowsOf(*list), (QStringList{QStringLiteral("12:30:00|Ham, \"smoked\"|20"),
                                             QString::fromUtf8("08:15:00|Cr\xc3\xa8me fra\xc3\xae"
                                                               "che|10")}));
        QCOMPARE(total->text(), QStringLiteral("2026-12-20: total 30 grams; budget 700 grams."));
        // A screen reader hears the day in full, and each row by its time and food.
        QCOMPARE(QAccessible::queryAccessibleInterface(calendar)->text(QAccessible::Description),
                 QStringLiteral("Sunday 20 December 2026, day of use"));
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(rows->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 QStringLiteral("12:30:00: Ham, \"smoked\", 20 grams"));
        QTest::keyClick(days, Qt::Key_Left);
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(total->text(), QStringLiteral("2026-12-19: no entries; Veltrano was not used that day."));
        QCOMPARE(QAccessible::queryAccessibleInterface(calendar)->text(QAccessible::Description),
                 QStringLiteral("Saturday 19 December 2026, no use"));
        QVERIFY(!findControl<QPushButton>(*journal, "journalAddAgainButton")->isEnabled());
        QTest::keyClick(days, Qt::Key_Right);

        // The second entry, added to today with Enter; the record file has it at once.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(m_fixture->window().records().Today.Count, 2);
        QCOMPARE(m_fixture->window().records().Today.Entries[0], (DietEntry{kCreme, 10}));
        QVERIFY(m_fixture->recordBytes().find(kCreme) != std::string::npos);
        QCOMPARE(m_fixture->window().ledger().TodayTotal, 11.0);
        // The journal keeps the group it came from.
        {
            Journal reader = openJournal(m_fixture->folder());
            const Expected<std::vector<JournalEntry>> today = reader.readDay(kToday);
            QVERIFY(today && today->size() == 2);
            QCOMPARE(today->front().name, kCreme);
            QCOMPARE(today->front().group, std::string("Dairy"));
        }
        // Today's day in the calendar follows the journal.
        calendar->setSelectedDate(QDate(2026, 12, 22));
        QTRY_COMPARE(rowsOf(*list).size(), 2);

        // Undo takes it back, in the record file too.
        QTest::keyClick(journal, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture->window().records().Today.Count, 1);
        QCOMPARE(m_fixture->window().ledger().TodayTotal, 1.0);
        QTRY_COMPARE(rowsOf(*list), QStringList{QStringLiteral("|Tea|1")});
    }

    // With the clock set back to 2026-12-21, a date used before, the calendar
    // still reaches 2026-12-22, and 2026-12-21 shows both its days of use.
    void aClockSetBackLeavesEveryDayOfUseInReach()
    {
        m_fixture = std::make_unique<WindowFixture>();
        writeThreeDays(*m_fixture);
        m_fixture->today = 2026y / std::chrono::December / 21;
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTRY_VERIFY(menuEntry(window, QStringLiteral("&Journal..."))->isEnabled());
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        JournalWindow* journal = window.journalWindow();
        QVERIFY(journal);
        auto* calendar = findControl<QCalendarWidget>(*journal, "journalCalendar");
        auto* list = findControl<QTreeWidget>(*journal, "journalEntries");
        auto* total = findControl<QLabel>(*journal, "journalDayTotal");
        QCOMPARE(calendar->maximumDate(), QDate(2026, 12, 22));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 21));
        QCOMPARE(rowsOf(*list), QStringList{QStringLiteral("earlier use|Egg|6")});
        QCOMPARE(total->text(),
                 QStringLiteral("2026-12-21: total 0 grams; budget 700 grams. An earlier use of the date "
                                "(the clock was set back): total 6 grams; budget 700 grams."));
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 QStringLiteral("earlier use: Egg, 6 grams"));
        calendar->setSelectedDate(QDate(2026, 12, 22));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 22));
        QCOMPARE(rowsOf(*list), QStringList{QStringLiteral("|Tea|1")});
    }

    // Each day of the calendar reads its date in full and whether it was a day of use, in
    // the column of its weekday; the weekday names above keep their names.
    void everyDayReadsInFull_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("weekday");
        QTest::newRow("a day of use") << QDate(2026, 12, 20) << QStringLiteral("Sunday 20 December 2026, day of use")
                                      << 7;
        QTest::newRow("a day without use")
            << QDate(2026, 12, 19) << QStringLiteral("Saturday 19 December 2026, no use") << 6;
        QTest::newRow("today") << QDate(2026, 12, 22) << QStringLiteral("Tuesday 22 December 2026, day of use") << 2;
        QTest::newRow("the month before's last day")
            << QDate(2026, 11, 30) << QStringLiteral("Monday 30 November 2026, no use") << 1;
        QTest::newRow("a day past today")
            << QDate(2027, 1, 2) << QStringLiteral("Saturday 2 January 2027, no use") << 6;
    }
    void everyDayReadsInFull()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QFETCH(int, weekday);
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        JournalWindow* journal = window.journalWindow();
        QVERIFY(journal);
        auto* calendar = findControl<QCalendarWidget>(*journal, "journalCalendar");
        QAccessibleTableInterface* days = daysOf(*calendar);
        QVERIFY(days);
        const QList<QAccessibleInterface*> cells = cellsNamed(*days, name);
        QCOMPARE(cells.size(), 1);
        QAccessibleTableCellInterface* cell = cells.front()->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cells.front()->role(), QAccessible::Cell);
        // The cell shows the day's number, under its weekday's name.
        auto* grid = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QCOMPARE(grid->model()->index(cell->rowIndex(), cell->columnIndex()).data().toString(),
                 QString::number(date.day()));
        QCOMPARE(days->cellAt(0, cell->columnIndex())->text(QAccessible::Name),
                 calendar->locale().dayName(weekday, QLocale::ShortFormat));
        // The table counts its children as a table view counts them in the focus events it
        // raises: row by row, after a row and a column of the view's own (hidden) headers.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        const int child = table->indexOfChild(cells.front());
        QCOMPARE(child, (cell->rowIndex() + 1) * (days->columnCount() + 1) + cell->columnIndex() + 1);
        QCOMPARE(table->child(child), cells.front());
    }

    // A calendar elsewhere (the date boxes' popups) keeps Qt's bare day numbers, until it
    // is given names.
    void anotherCalendarKeepsItsNames()
    {
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.journalWindow());
        QCalendarWidget other;
        other.setSelectedDate(QDate(2026, 12, 19));
        QAccessibleTableInterface* days = daysOf(other);
        QVERIFY(days);
        QCOMPARE(cellsNamed(*days, QStringLiteral("19")).size(), 1);
        QVERIFY(cellsNamed(*days, QStringLiteral("Saturday 19 December 2026")).isEmpty());
        // Given names after Qt's interface for its grid was made, it reads by them.
        nameCalendarCells(other, [](QDate date) { return date.day() == 19 ? QStringLiteral(", told") : QString(); });
        days = daysOf(other);
        QVERIFY(days);
        QCOMPARE(cellsNamed(*days, QStringLiteral("Saturday 19 December 2026, told")).size(), 1);
        QCOMPARE(cellsNamed(*days, QStringLiteral("Sunday 20 December 2026")).size(), 1);
    }

    // The arrow keys move the day, and the focused cell reads each day in full. (The
    // focus events a screen reader follows are checked over AT-SPI in
    // scripts/check-accessibility: the offscreen platform raises none.)
    void theArrowKeysReachEachDayInFull()
    {
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        JournalWindow* journal = window.journalWindow();
        QVERIFY(journal);
        QTRY_VERIFY(journal->isActiveWindow());
        auto* calendar = findControl<QCalendarWidget>(*journal, "journalCalendar");
        calendar->setFocus();
        QWidget* grid = QApplication::focusWidget();
        QCOMPARE(grid->objectName(), QStringLiteral("qt_calendar_calendarview"));
        QAccessibleTableInterface* days = daysOf(*calendar);
        QVERIFY(days);
        QCOMPARE(focusedNames(*days), QStringList{QStringLiteral("Tuesday 22 December 2026, day of use")});
        QStringList told;
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp}) {
            QTest::keyClick(grid, key);
            told << focusedNames(*days);
        }
        QCOMPARE(told, (QStringList{QStringLiteral("Monday 21 December 2026, day of use"),
                                    QStringLiteral("Sunday 20 December 2026, day of use"),
                                    QStringLiteral("Saturday 19 December 2026, no use"),
                                    QStringLiteral("Saturday 12 December 2026, no use"),
                                    QStringLiteral("Thursday 12 November 2026, no use")}));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 11, 12));
        // The focused cell is the one the view's focus event names, its child counted as above.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        const QModelIndex current = qobject_cast<QTableView*>(grid)->currentIndex();
        QCOMPARE(table->child((current.row() + 1) * (days->columnCount() + 1) + current.column() + 1)
                     ->text(QAccessible::Name),
                 QStringLiteral("Thursday 12 November 2026, no use"));
        // The chosen day's line follows the keys as before.
        QCOMPARE(findControl<QLabel>(*journal, "journalDayTotal")->text(),
                 QStringLiteral("2026-11-12: no entries; Veltrano was not used that day."));
    }

    // record.dat deleted while the journal holds today (budget 150, Egg and
    // Ham) and the day before (the same foods): the start makes it again,
    // says so once, and shows the day's figures, its budget too.
    void aDeletedRecordFileComesBackAtStart()
    {
        m_fixture = std::make_unique<WindowFixture>();
        {
            RecordState state;
            resetToNewFile(state.ledger, state.records, dateOf("2026-12-21"));
            state.ledger.Budget = 150;
            insertTodayEntry(state.ledger, state.records, 0, {"Egg", 6});
            insertTodayEntry(state.ledger, state.records, 0, {"Ham", 20});
            Journal journal = openJournal(m_fixture->folder());
            RecordDates dates;
            QVERIFY(journal.reconcileDated(state.ledger, state.records, {}, dates).has_value());
            dates = datesAfterNewDay(dates, state.ledger.RecordDate);
            New_Day(state.ledger, state.records, dateOf("2026-12-22"));
            insertTodayEntry(state.ledger, state.records, 0, {"Egg", 6});
            insertTodayEntry(state.ledger, state.records, 0, {"Ham", 20});
            QVERIFY(journal.reconcileDated(state.ledger, state.records, {}, dates).has_value());
        }
        QVERIFY(!std::filesystem::exists(m_fixture->recordFile()));
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        const QList<Message> told = {
            {QStringLiteral("No Record Data File in home directory. A new Data File is created."),
             QStringLiteral("Data File Open"), false},
            {QStringLiteral("record.dat was missing: today and the last day were made again from the journal."),
             QStringLiteral("Data File Open"), true}};
        QTRY_COMPARE(m_fixture->messages, told);
        QCOMPARE(m_fixture->recordBytes(),
                 std::string("#2026-12-22#,150,26,1\r\n26\r\n2\r\n\"Ham\",20\r\n\"Egg\",6\r\n2\r\n\"Ham\",20\r\n"
                             "\"Egg\",6\r\n0\r\n0\r\n"));
        QCOMPARE(findControl<QLineEdit>(window, "txtBudget")->text(), QStringLiteral("150"));
        QCOMPARE(findControl<QLabel>(window, "lblTotal")->text(), QStringLiteral("26"));
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), QStringLiteral("124"));
        // Leaving the budget box files the budget on show, which is the day's.
        QTest::keyClick(findControl<QLineEdit>(window, "txtBudget"), Qt::Key_Tab);
        QCOMPARE(m_fixture->recordBytes().substr(0, 21), std::string("#2026-12-22#,150,26,1"));
        QCOMPARE(m_fixture->messages, told);
    }

    void exportWritesTheChosenFiles()
    {
        const QTemporaryDir out;
        // The accent, the space and the comma in the file name check that the path reaches both
        // the file system and the message unharmed.
        const std::filesystem::path entries = std::filesystem::path(out.path().toStdString()) / "entrées, 1.csv";
        const std::filesystem::path totals = std::filesystem::path(out.path().toStdString()) / "totals.csv";
        m_fixture->exportFiles = ExportFiles{entries, totals};
        ExportDialog& dialog = openExport();
        // The dialog opens with the whole journalled range, from the first day of use to today.
        QCOMPARE(findControl<QDateEdit>(dialog, "exportFrom")->date(), QDate(2026, 12, 20));
        QCOMPARE(findControl<QDateEdit>(dialog, "exportTo")->date(), QDate(2026, 12, 22));
        // The first day alone: the last date one day on, typed as a user types it.
        auto* to = findControl<QDateEdit>(dialog, "exportTo");
        to->setFocus();
        // The arrow keys change only the current section of a date box. With the day chosen, two
        // presses of Down take the 22nd to the 20th.
        to->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(to, Qt::Key_Down);
        QTest::keyClick(to, Qt::Key_Down);
        QCOMPARE(to->date(), QDate(2026, 12, 20));

        // Messages are counted from here, so that an earlier one is not taken for the export's.
        // The export ends after the click has returned, hence the wait for one more.
        const qsizetype shown = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QTRY_COMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("The entries were written to %1 and the daily totals to %2.")
                     .arg(pathText(entries), pathText(totals)));
        QCOMPARE(m_fixture->suggestedExportFiles.size(), 1);
        // The suggested names carry both ends of the range, even when they are the same day. They
        // are only a proposal: the files are written to the paths the user chose.
        QCOMPARE(m_fixture->suggestedExportFiles[0].entries,
                 std::filesystem::path("veltrano-entries-2026-12-20-2026-12-20.csv"));
        QCOMPARE(m_fixture->suggestedExportFiles[0].totals,
                 std::filesystem::path("veltrano-totals-2026-12-20-2026-12-20.csv"));
        // The file starts with the UTF-8 byte order mark and lists the day from its earliest
        // entry, 08:15 before 12:30, the reverse of the window's list. Ham's name is quoted with
        // its inner marks doubled.
        QCOMPARE(fileBytes(entries), std::string("\xef\xbb\xbf"
                                                 "date,time,food,grams\r\n"
                                                 "2026-12-20,08:15:00,Cr\xc3\xa8me fra\xc3\xae"
                                                 "che,10\r\n"
                                                 "2026-12-20,12:30:00,\"Ham, \"\"smoked\"\"\",20\r\n"));
        // The balance is the budget less the total: 700 - 30 = 670.
        QCOMPARE(fileBytes(totals), std::string("\xef\xbb\xbf"
                                                "date,total,budget,balance\r\n"
                                                "2026-12-20,30,700,670\r\n"));
    }

    void aCancelledExportWritesNothing()
    {
        const QTemporaryDir out;
        const std::filesystem::path entries = std::filesystem::path(out.path().toStdString()) / "entries.csv";
        const std::filesystem::path totals = std::filesystem::path(out.path().toStdString()) / "totals.csv";
        m_fixture->exportFiles = ExportFiles{entries, totals};
        ExportDialog& dialog = openExport();
        const qsizetype shown = m_fixture->messages.size();
        auto* cancel = findControl<QPushButton>(dialog, "cancelExportButton");
        // Cancel is open to a click only while there is an export to stop.
        QVERIFY(!cancel->isEnabled());
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        // The click returns with the export still running, and Cancel is pressed without any wait
        // between, to catch it before it ends.
        QVERIFY(dialog.exporting());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last(), (Message{QStringLiteral("The export was cancelled; no file was written."),
                                                      QStringLiteral("Export"), true}));
        // Neither file may be left behind, not even a partly written one, and the Export button
        // must work again for the second half of this test.
        QVERIFY(!std::filesystem::exists(entries));
        QVERIFY(!std::filesystem::exists(totals));
        QVERIFY(findControl<QPushButton>(dialog, "exportButton")->isEnabled());

        // Escape while an export runs closes the window and writes nothing.
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QVERIFY(dialog.exporting());
        // Escape deletes the dialog, after which the reference may no longer be used. The QPointer
        // turns null at that moment and can still be asked.
        const QPointer<ExportDialog> closing(&dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTRY_VERIFY(!closing);
        QVERIFY(!std::filesystem::exists(entries));
        QVERIFY(!std::filesystem::exists(totals));
    }

    void aCancelledFileDialogStartsNothing()
    {
        ExportDialog& dialog = openExport();
        const qsizetype shown = m_fixture->messages.size();
        // A cancelled file dialog starts nothing.
        m_fixture->exportFiles.reset();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QVERIFY(!dialog.exporting());
        QCOMPARE(m_fixture->messages.size(), shown);
        // One recorded suggestion shows that the file dialog was reached, so it was the cancelling
        // that stopped the export and not an earlier refusal.
        QVERIFY(m_fixture->suggestedExportFiles.size() == 1);
    }

    void theEntriesWaitForAJournalThatCanBeRead()
    {
        // The window that init() started has already opened its journal, so a new fixture is
        // needed in which the unreadable one can be put in place before start().
        m_fixture = std::make_unique<WindowFixture>();
        m_fixture->writeRecord();
        // A journal of a later schema than this Veltrano's is left as it is, and not read.
        sqlite3* database = nullptr;
        // sqlite3_open creates the database if there is none. user_version is a number SQLite
        // keeps in the file for the application's own use; 99 stands for a later schema. The
        // connection is closed before the program opens the file.
        QCOMPARE(sqlite3_open((m_fixture->folder() / kJournalFileName).c_str(), &database), SQLITE_OK);
        QCOMPARE(sqlite3_exec(database, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTRY_VERIFY(!m_fixture->messages.isEmpty());  // the model told of the journal
        // Entries are found by their full text, with the ampersand that marks the access key. The
        // text is passed to QVERIFY2 so that a failure names the entry.
        for (const char* text : {"&Journal...", "E&xport..."}) {
            const QList<QAction*> actions = window.actions();
            const auto entry = std::find_if(actions.begin(), actions.end(), [text](const QAction* action) {
                return action->text() == QString::fromUtf8(text);
            });
            QVERIFY(entry != actions.end());
            QVERIFY2(!(*entry)->isEnabled(), text);
        }
        // The shortcut must be as dead as the disabled entry and open no window.
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!window.journalWindow());
    }

    void aRangeEndingBeforeItStartsIsRefused()
    {
        const QTemporaryDir out;
        m_fixture->exportFiles = ExportFiles{std::filesystem::path(out.path().toStdString()) / "entries.csv",
                                             std::filesystem::path(out.path().toStdString()) / "totals.csv"};
        ExportDialog& dialog = openExport();
        auto* from = findControl<QDateEdit>(dialog, "exportFrom");
        from->setFocus();
        // Up in the year section moves the first date a whole year, from 2026-12-20 to 2027-12-20,
        // past the last date of 2026-12-22.
        from->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(from, Qt::Key_Up);
        QCOMPARE(from->date(), QDate(2027, 12, 20));
        const qsizetype shown = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        // No wait is needed here: the range is refused within the click itself, before the file
        // dialog, so no file names were suggested.
        QCOMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("The last date, 2026-12-22, lies before the first, 2027-12-20. Nothing was exported."));
        QVERIFY(m_fixture->suggestedExportFiles.isEmpty());
        QVERIFY(!dialog.exporting());
    }

    // One file chosen for both, by one name or by a link to the other, is
    // refused before anything is written.
    void twoNamesOfOneFileAreRefused_data()
    {
        QTest::addColumn<QString>("totals");  // in the folder of the entries, "entries.csv"
        QTest::newRow("the same name") << QStringLiteral("entries.csv");
        QTest::newRow("the same name spelt another way") << QStringLiteral("./sub/../entries.csv");
        QTest::newRow("a link to the entries' file") << QStringLiteral("link.csv");
    }

    void twoNamesOfOneFileAreRefused()
    {
        QFETCH(QString, totals);
        const QTemporaryDir out;
        const std::filesystem::path folder = out.path().toStdString();
        std::filesystem::create_directory(folder / "sub");
        writeBytes(folder / "entries.csv", "old");
        std::filesystem::create_symlink("entries.csv", folder / "link.csv");
        m_fixture->exportFiles = ExportFiles{folder / "entries.csv", folder / totals.toStdString()};
        ExportDialog& dialog = openExport();
        const qsizetype shown = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QVERIFY(!dialog.exporting());
        QCOMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("The entries and the daily totals cannot both be written to %1: choose two files. "
                                "Nothing was exported.")
                     .arg(pathText(folder / "entries.csv")));
        QCOMPARE(fileBytes(folder / "entries.csv"), std::string("old"));
        QVERIFY(std::filesystem::is_symlink(folder / "link.csv"));
    }

    // The desktop's file dialog, as a user types a name into it: the name is
    // taken as typed, double quotes and spaces too.
    void theFileDialogTakesANameAsTyped_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("totals");
        QTest::newRow("double quotes") << QStringLiteral("\"week\" entries.csv")
                                       << QStringLiteral("\"week\" totals.csv");
        QTest::newRow("spaces") << QStringLiteral(" entries  of the week.csv") << QStringLiteral("totals .csv");
    }

    void theFileDialogTakesANameAsTyped()
    {
        QFETCH(QString, entries);
        QFETCH(QString, totals);
        const QTemporaryDir out;
        const std::filesystem::path folder = out.path().toStdString();
        QStringList typed{entries, totals};
        QStringList titles;
        // Types the next name into each file dialog as it opens, and presses Enter.
        QTimer typist;
        connect(&typist, &QTimer::timeout, &typist, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name || !name->isVisible() || typed.isEmpty() || titles.contains(dialog->windowTitle())) return;
            titles << dialog->windowTitle();
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed.takeFirst());
            QTest::keyClick(name, Qt::Key_Return);
        });
        typist.start(10);
        ExportDialog& window = openExport();
        const std::optional<ExportFiles> files =
            desktopExportFiles()(window, ExportFiles{folder / "veltrano-entries.csv", folder / "veltrano-totals.csv"});
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Export the Entries"), QStringLiteral("Export the Daily Totals")}));
        QVERIFY(files.has_value());
        QCOMPARE(pathText(files->entries), pathText(folder / entries.toStdString()));
        QCOMPARE(pathText(files->totals), pathText(folder / totals.toStdString()));
    }

    // A span of days without a day of use is told, and no file is written.
    void aSpanWithoutADayOfUseSaysSo()
    {
        const QTemporaryDir out;
        const std::filesystem::path folder = out.path().toStdString();
        m_fixture->exportFiles = ExportFiles{folder / "entries.csv", folder / "totals.csv"};
        writeBytes(folder / "totals.csv", "old");
        ExportDialog& dialog = openExport();
        typeDate(dialog, Qt::Key_F, QStringLiteral("2026-12-01"));
        typeDate(dialog, Qt::Key_T, QStringLiteral("2026-12-19"));
        const qsizetype shown = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QTRY_COMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last(),
                 (Message{QStringLiteral("Veltrano was not used on any day from 2026-12-01 to 2026-12-19; no file "
                                         "was written."),
                          QStringLiteral("Export"), true}));
        QVERIFY(!std::filesystem::exists(folder / "entries.csv"));
        QCOMPARE(fileBytes(folder / "totals.csv"), std::string("old"));
    }

    // A date typed whole, after Alt+F or Alt+T, is the date typed; one that
    // cannot be read is refused and stays on show.
    void datesAreTakenAsTyped_data()
    {
        QTest::addColumn<int>("key");  // Alt and this key reach the field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("range");  // as the suggested names carry it; empty when refused
        QTest::addColumn<QString>("shown");  // what the field shows after Export is pressed
        QTest::newRow("from, with hyphens") << int(Qt::Key_F) << QStringLiteral("2026-12-01")
                                            << QStringLiteral("2026-12-01-2026-12-22") << QStringLiteral("2026-12-01");
        QTest::newRow("to, with hyphens") << int(Qt::Key_T) << QStringLiteral("2026-12-21")
                                          << QStringLiteral("2026-12-20-2026-12-21") << QStringLiteral("2026-12-21");
        QTest::newRow("one-digit month and day")
            << int(Qt::Key_F) << QStringLiteral("2025-1-5") << QStringLiteral("2025-01-05-2026-12-22")
            << QStringLiteral("2025-01-05");
        QTest::newRow("a thirteenth month")
            << int(Qt::Key_F) << QStringLiteral("2026-13-01") << QString() << QStringLiteral("2026-13-01");
        QTest::newRow("day first") << int(Qt::Key_T) << QStringLiteral("01.12.2026") << QString()
                                   << QStringLiteral("01.12.2026");
        QTest::newRow("cut short") << int(Qt::Key_F) << QStringLiteral("2026-12") << QString()
                                   << QStringLiteral("2026-12");
    }

    void datesAreTakenAsTyped()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, range);
        QFETCH(QString, shown);
        m_fixture->exportFiles.reset();  // the file dialog is cancelled
        ExportDialog& dialog = openExport();
        auto* field = findControl<QDateEdit>(dialog, key == Qt::Key_F ? "exportFrom" : "exportTo");
        typeDate(dialog, Qt::Key(key), typed);
        const qsizetype shownMessages = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QCOMPARE(field->text(), shown);
        if (!range.isEmpty()) {
            QCOMPARE(m_fixture->messages.size(), shownMessages);
            QCOMPARE(m_fixture->suggestedExportFiles.size(), 1);
            QCOMPARE(pathText(m_fixture->suggestedExportFiles[0].entries),
                     QStringLiteral("veltrano-entries-") + range + QStringLiteral(".csv"));
            return;
        }
        QVERIFY(m_fixture->suggestedExportFiles.isEmpty());
        QCOMPARE(m_fixture->messages.size(), shownMessages + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("The %1 date, \"%2\", cannot be read: type a date as year-month-day, as 2026-12-01. "
                                "Nothing was exported.")
                     .arg(key == Qt::Key_F ? QStringLiteral("first") : QStringLiteral("last"), typed));
        // It stays on show, and refused, while another window has the focus, as while a message shows.
        m_fixture->window().activateWindow();
        QTRY_VERIFY(!dialog.isActiveWindow());
        QCOMPARE(field->text(), shown);
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.size(), shownMessages + 2);
        QVERIFY(m_fixture->suggestedExportFiles.isEmpty());
        // An arrow key steps to a date again, and Export takes it.
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Up);
        QVERIFY2(QDate::fromString(field->text(), QStringLiteral("yyyy-MM-dd")).isValid(), qPrintable(field->text()));
        QTest::mouseClick(findControl<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
        QCOMPARE(m_fixture->suggestedExportFiles.size(), 1);
    }

private:
    // Opens Export from the context menu by the keyboard.
    ExportDialog& openExport()
    {
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = window.findChild<QMenu*>();
        // On failure QTRY_VERIFY runs a bare return, which does not compile in a function that
        // returns a reference. The lambda gives it a void function to return from.
        [&] { QTRY_VERIFY(menu->isVisible()); }();
        // X is the access key of the "E&xport..." entry, so the menu must be visible before it is
        // pressed.
        QTest::keyClick(menu, Qt::Key_X);
        [&] { QTRY_VERIFY(window.exportDialog() && window.exportDialog()->isVisible()); }();
        return *window.exportDialog();
    }

    // Reaches a date field by Alt and `key`, as its label says, and types `text` over its date.
    static void typeDate(ExportDialog& dialog, Qt::Key key, const QString& text)
    {
        // The user brings the window to the front first.
        QTest::qWait(1);  // the context menu gives the activation back first
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        QTest::keyClick(&dialog, key, Qt::AltModifier);
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(qobject_cast<QDateEdit*>(typing));
        QTest::keyClicks(typing, text);
    }

    // Held by pointer so that a test can put a fresh fixture in place of the one init() made.
    std::unique_ptr<WindowFixture> m_fixture;
};

QTEST_MAIN(JournalWindowTest)
#include "journal_window_test.moc"
