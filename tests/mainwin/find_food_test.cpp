// Find Food as the main window opens it and takes its choice.

#include <memory>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "mainwin/find_food_window.h"
#include "ui/list_box.h"
#include "ui/twips.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Two groups; Whey is the third Dairy food, with a serving of 1 scoop.
const std::string kTable =
    "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n"
    "\"Meats\",\"Beef\",3,\"oz\",21\r\n"
    "\"Dairy\",\"Brie\",1,\"oz\",6\r\n"
    "\"Dairy\",\"Whey\",1,\"scoop\",24\r\n"
    "\"Meats\",\"Ham\",3,\"oz\",15\r\n";

// Compares whole entries and returns the first match, counted from 0, or -1 when the list has
// none. The callers hand the result straight to clickRow.
int rowOf(const ListBox& list, const std::string& entry)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.entry(i) == entry) return i;
    }
    return -1;
}

// What a user sees of the controls that food selection changes.
QStringList visibleState(const frmVeltrano& window)
{
    // Everything goes into one flat list, so that a single QCOMPARE can set two windows side by
    // side.
    QStringList state;
    for (const char* name : {"lstFoodItem", "cmdClear", "cmdPrint", "lblValue", "lblFIV", "cmdCalc", "cmdMulti",
                             "cmdPortion", "lstMulti"}) {
        // isVisible is false while a parent is hidden, so both windows compared must be shown. The
        // name in front of the flag tells which control differs when the comparison fails.
        state << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(findControl<QWidget>(window, name)->isVisible());
    }
    for (const char* name : {"lblValue", "lblFIV", "lblSelect"}) {
        // The text is taken from hidden labels too, so a stale caption counts as a difference.
        state << findControl<QLabel>(window, name)->text();
    }
    const auto* items = findControl<ListBox>(window, "lstFoodItem");
    state << QString::number(items->count()) << QString::number(items->selectedIndex());
    return state;
}

}  // namespace

// Drives the main window through a WindowFixture that is rebuilt for every test. Tests that open
// Find Food first make sure of the active window, then type into it, then wait for its end before
// they read the main window.
class FindFoodTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. It writes the files but leaves start() to
    // the test, because some tests add, replace or remove a file first.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "20", "0"));
        m_fixture->writeFile("proteintable.txt", kTable);
    }
    // Runs after a failed check too, since QVERIFY and QCOMPARE only return from the test. The
    // next init then starts without an old window.
    void cleanup() { m_fixture.reset(); }

    void ctrlFOpensOneWindowWithTheFocusInItsField()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        FindFoodWindow* found = window.findFoodWindow();
        QVERIFY(found);
        // QApplication::focusWidget() is null until a window of the program is active, so
        // activation is awaited before the focus is compared.
        QVERIFY(QTest::qWaitForWindowActive(found));
        QTRY_COMPARE(QApplication::focusWidget(), found->findChild<QLineEdit*>(QStringLiteral("searchField")));
        // A second call raises the same window.
        window.activateWindow();
        // Activation is asynchronous. Without this wait the second Ctrl+F could come while Find
        // Food is still the active window.
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(window.findFoodWindow(), found);
        // The same pointer alone would not rule out a second window beside it; the count of
        // children does.
        QCOMPARE(window.findChildren<FindFoodWindow*>().size(), 1);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void choosingAFoodEndsAsClicksOnItsGroupAndOnIt()
    {
        // By the group and item clicks, in a window of its own.
        WindowFixture byClicks;
        // The same two files as in init: the records are compared byte for byte at the end, so
        // both windows must start from equal data.
        byClicks.writeFile("record.dat", recordFile("2026-12-22", "20", "0"));
        byClicks.writeFile("proteintable.txt", kTable);
        QVERIFY(byClicks.start());
        auto* groups = findControl<ListBox>(byClicks.window(), "lstFoodGroup");
        QVERIFY(clickRow(*groups, rowOf(*groups, "Dairy")));
        auto* items = findControl<ListBox>(byClicks.window(), "lstFoodItem");
        // The group must be clicked first, as that click lists its foods. Dairy gives Milk, Brie
        // and Whey in table order, so Whey is at row 2.
        QVERIFY(clickRow(*items, rowOf(*items, "Whey")));

        // By Find Food.
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        // A QPointer becomes null when its window is destroyed. That makes the later wait on
        // !found one for the destruction and not just for hiding; a plain pointer would dangle.
        QPointer<FindFoodWindow> found = window.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found.data());
        // Of the five names only Whey contains "whe". It is highlighted at once, and Down on a
        // last row stays there, so Return still chooses it.
        QTest::keyClicks(found->findChild<QLineEdit*>(QStringLiteral("searchField")), QStringLiteral("whe"));
        QTest::keyClick(found->findChild<QLineEdit*>(QStringLiteral("searchField")), Qt::Key_Down);
        QTest::keyClick(found->findChild<QLineEdit*>(QStringLiteral("searchField")), Qt::Key_Return);
        QTRY_VERIFY(!found);

        QCOMPARE(visibleState(window), visibleState(byClicks.window()));
        QCOMPARE(findControl<QLabel>(window, "lblValue")->text(), QStringLiteral("24"));
        // The focus matters here because the Space sent next presses the button from the keyboard.
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, "cmdCalc"));

        // Add then writes what the clicks' Add writes.
        QTest::keyClick(findControl<QWidget>(window, "cmdCalc"), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, "lstFoodGroup"));
        // The other window needs its Add as well before the two record files can be equal.
        QTest::mouseClick(findControl<QPushButton>(byClicks.window(), "cmdCalc"), Qt::LeftButton);
        QCOMPARE(m_fixture->recordBytes(), byClicks.recordBytes());
        // Two equal files could both lack the food, so the entry itself is looked for too.
        QVERIFY(m_fixture->recordBytes().find("\"Whey\",24\r\n") != std::string::npos);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // Found before any group was chosen, a food of a short group is listed
    // with its group's foods only: none of the start's placeholders is left.
    void foundFoodBeforeAnyGroupListsItsGroupOnly()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // Shows that the start left the focus outside the food lists and that this test has
        // touched no group yet.
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, "txtBudget"));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QPointer<FindFoodWindow> found = window.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found.data());
        auto* field = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClicks(field, QStringLiteral("ham"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!found);

        // Meats has just Beef and Ham, in table order. The names and the grams stand in two lists
        // that must keep the same rows: Ham at row 1 goes with 15.
        QCOMPARE(entriesOf(*findControl<ListBox>(window, "lstFoodItem")), texts({"Beef", "Ham"}));
        QCOMPARE(entriesOf(*findControl<ListBox>(window, "lstValue")), texts({"21", "15"}));
        // Space goes to whichever control has the focus after the choice, so this also checks that
        // the user can add the food without moving first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(m_fixture->recordBytes().find("\r\n1\r\n\"Ham\",15\r\n0\r\n") != std::string::npos);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // A food found while the averages history is open closes the history, so
    // that nothing covers the food's grams or the food list.
    void foodFoundWithTheHistoryOpenShowsItsGrams()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* average = findControl<QLabel>(window, "lblAverage");
        QTest::mouseDClick(average, Qt::LeftButton, {}, average->rect().center());
        // Proves that the double-click opened the history: the label is 1824 twips high now and
        // must be back at 324 after the choice. Otherwise the test could pass without its starting
        // condition.
        QCOMPARE(twipsGeometry(*average).height(), 1824);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QPointer<FindFoodWindow> found = window.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found.data());
        auto* field = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClicks(field, QStringLiteral("whey"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!found);

        auto* grams = findControl<QLabel>(window, "lblValue");
        QCOMPARE(grams->text(), QStringLiteral("24"));
        // isVisible stays true for a widget that a sibling covers, so the point at its centre is
        // tested instead.
        QVERIFY(reachable(*grams, grams->rect().center()));
        auto* items = findControl<ListBox>(window, "lstFoodItem");
        QVERIFY(reachable(*items->viewport(), items->viewport()->rect().center()));
        QCOMPARE(twipsGeometry(*average), QRect(2520, 4680, 1212, 324));
        QCOMPARE(findControl<QLabel>(window, "lbl7DayOrWeek")->text(), QStringLiteral("Latest 7 Day Average"));
        QVERIFY(findControl<QLabel>(window, "lblSelect")->isVisible());
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void ownFoodIsFoundMarkedAndChosenAfterTheTables_data()
    {
        QTest::addColumn<bool>("limitOn");
        QTest::addColumn<int>("row");  // of the food in the item list
        // Rows count from 0: Milk is 0, Brie 1 and Whey 2, which puts the own food at 3.
        QTest::newRow("limit off: after Milk, Brie and Whey") << false << 3;
        // Whey's 24 grams are above the balance of 20: the group click leaves it out.
        QTest::newRow("limit on: after Milk and Brie") << true << 2;
    }

    void ownFoodIsFoundMarkedAndChosenAfterTheTables()
    {
        QFETCH(bool, limitOn);
        QFETCH(int, row);
        // Its 11 grams are within the balance of 20, so the food can be chosen in both data rows.
        m_fixture->writeFile("myfoods.txt", "\"Dairy\",\"Skim whey\",1,\"scoop\",11\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // The limit is switched on before Ctrl+F because the window is given its bound when it is
        // built.
        if (limitOn) QTest::mouseClick(findControl<QPushButton>(window, "cmdLimit"), Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QPointer<FindFoodWindow> found = window.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found.data());
        auto* field = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClicks(field, QStringLiteral("skim"));
        // The model is reached through the window, so it is read before Return closes and destroys
        // that window.
        const QAbstractItemModel& rows = *found->findChild<QTableView*>(QStringLiteral("resultList"))->model();
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.index(0, 0).data().toString(), QStringLiteral("Skim whey"));
        QCOMPARE(rows.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Your own food"));
        QCOMPARE(rows.index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Your own food"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!found);

        // Chosen as a click on Dairy and on its row, after the table's foods listed.
        auto* items = findControl<ListBox>(window, "lstFoodItem");
        QCOMPARE(items->selectedIndex(), row);
        QCOMPARE(items->entry(row), std::string_view("Skim whey"));
        QCOMPARE(findControl<QLabel>(window, "lblValue")->text(), QStringLiteral("11"));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void withTheLimitOnFoodsAboveTheBalanceCannotBeChosen()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::mouseClick(findControl<QPushButton>(window, "cmdLimit"), Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        FindFoodWindow* found = window.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found);
        auto* field = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClicks(field, QStringLiteral("whey"));
        const auto* list = found->findChild<QTableView*>(QStringLiteral("resultList"));
        // Find Food still lists a food above the balance and disables it, while a group click
        // leaves it out.
        QCOMPARE(list->model()->rowCount(), 1);
        const QModelIndex whey = list->model()->index(0, 0);
        // The balance is 20 grams; Whey has 24.
        QVERIFY(!(list->model()->flags(whey) & Qt::ItemIsEnabled));
        QCOMPARE(whey.data(Qt::ToolTipRole).toString(), QStringLiteral("More than the remaining balance of 20 grams"));
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        // A choice would have closed the window. The same window still open and cmdCalc still
        // hidden show that neither key chose the disabled food.
        QCOMPARE(window.findFoodWindow(), found);
        QVERIFY(!findControl<QWidget>(window, "cmdCalc")->isVisible());
    }

    void missingTableGetsTheMissingTableMessage()
    {
        // init has written the table, so it is removed here, before start(). The start still
        // succeeds; the message comes with Ctrl+F.
        QFile::remove(QString::fromStdString((m_fixture->folder() / "proteintable.txt").string()));
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!window.findFoodWindow());
        QCOMPARE(m_fixture->messages.size(), 1);
        QCOMPARE(m_fixture->messages[0].text,
                 QStringLiteral("Protein Value Table Data File is missing! Copy proteintable.txt to ") +
                     QString::fromStdString(m_fixture->folder().string()));
        QCOMPARE(m_fixture->messages[0].title, QStringLiteral("Data File Error"));
    }

    void brokenLineIsReportedOncePerOpening()
    {
        m_fixture->writeFile("proteintable.txt",
                             kTable + "\"Meats\",\"Lamb\",3\r\n\"Meats\",\"Veal\",3,\"oz\",70000\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        const QString expected = QStringLiteral(
            "proteintable.txt, line 6: the record has 3 of its 5 fields. 2 records of the table could not be read "
            "and were left out.");
        // The loop number is also the expected count of messages: 1 after the first opening, 2
        // after the second.
        for (int opening = 1; opening <= 2; ++opening) {
            window.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &window);
            QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
            QPointer<FindFoodWindow> found = window.findFoodWindow();
            QVERIFY(found);
            QTRY_COMPARE(QApplication::activeWindow(), found.data());
            QTRY_COMPARE(m_fixture->messages.size(), opening);
            QCOMPARE(m_fixture->messages.back().text, expected);
            // The broken lines are left out; the others are found.
            auto* field = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
            // Ham, Lamb and Veal contain an "a", and the other four names do not. Ham alone in the
            // result therefore shows that both broken records are gone.
            QTest::keyClicks(field, QStringLiteral("a"));
            const auto* list = found->findChild<QTableView*>(QStringLiteral("resultList"));
            QStringList names;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                names << list->model()->index(row, 0).data().toString();
            QCOMPARE(names, (QStringList{QStringLiteral("Ham")}));
            // Closing destroys the window, so the next pass opens a new one, which reports the
            // fault again.
            QTest::keyClick(field, Qt::Key_Escape);
            QTRY_VERIFY(!found);
        }
        // Checked after the last close, so that a message sent on closing would be noticed.
        QCOMPARE(m_fixture->messages.size(), 2);
    }

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

// Creates the application object before the tests run, as widgets need it. The include after it
// brings in the meta-object code, needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(FindFoodTest)
#include "find_food_test.moc"
