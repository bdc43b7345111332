// Food selection and entry, driven through the main window as a user does.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ledger/file_io.h"
#include "ledger/record_file.h"
#include "mainwin/frm_veltrano.h"
#include "table/protein_table.h"
#include "ui/list_box.h"
#include "ui/twips.h"
#include "unprivileged.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The lines of a food table, each ended by CR LF.
using TableLines = std::vector<std::string>;

// Two groups of items; the grams tell them apart.
const TableLines kTable = {
    R"("Dairy","Milk, 2%",8,"fl oz",8)", R"("Dairy","Cheddar",1,"oz",7)", R"("Meats","Chicken",3,"oz",21)",
    R"("Meats","Tuna",3,"oz",22)",       R"("Meats","Ham",3,"oz",18)",    R"("Meats","Beef",3,"oz",23)",
    R"("Meats","Pork",3,"oz",20)",
};

// One group of items named by their grams, and groups spelled a little differently.
const TableLines kGramsTable = {
    R"("Meats","g-5",1,"oz",-5)",     R"("Meats","g-4",1,"oz",-4)",  R"("Meats","g12",1,"oz",12)",
    R"("Meats","g13",1,"oz",13)",     R"("Meats","g14",1,"oz",14)",  R"("Meats","g2001",1,"oz",2001)",
    R"("Meats","g2002",1,"oz",2002)", R"("dairy","lower",1,"oz",1)", R"("Dairy ","blank",1,"oz",1)",
    R"("DAIRY","upper",1,"oz",1)",    R"("Dairy","exact",1,"oz",1)",
};

// The messages as QCOMPARE shows them, for a check that cannot use it.
void warnTold(const QList<Message>& messages)
{
    // The lambdas given to holdsForUnprivilegedUser return bool, and a failing QtTest macro leaves
    // with a plain return, so they compare by hand and call this to put the actual messages in the
    // log.
    for (const Message& message : messages) {
        // toString hands over an array made with new[], which the caller must free; the unique_ptr
        // of char[] does that with delete[] at the end of each turn.
        const std::unique_ptr<char[]> shown(toString(message));
        qWarning("told %s", shown.get());
    }
}

// Today's list holding `count` eggs of 6 grams each, counted in the total.
std::function<void(DayLedger&, DietRecords&)> eggs(int count)
{
    // The count is captured by value because the function returned here runs after this call has
    // ended.
    return [count](DayLedger& ledger, DietRecords& records) {
        for (int i = 0; i < count; ++i) records.Today.Entries[static_cast<std::size_t>(i)] = {"Egg", 6};
        records.Today.Count = static_cast<std::int16_t>(count);
        // The ledger holds the total apart from the entries, so both must be set to agree: 99 eggs
        // give 594. Tests that compare the total after an Add build on that sum.
        ledger.TodayTotal = 6.0 * count;
    };
}

}  // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data. A test writes its files through the fixture, opens the window, works it with
// clicks and keys, and then compares what the controls show with what record.dat holds.
class FoodEntryTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and again before each data row, so a row starts with a
    // fixture of its own.
    void init();
    void cleanup();

    void menuListing_data();
    void menuListing();
    void groupChangeListsOnlyTheNewGroup();
    void keyboardGroupChangeStartsAtTheFirstFood();
    void itemClickShowsTheItem();
    void amount_data();
    void amount();
    void ownFoodsFollowTheTable_data();
    void ownFoodsFollowTheTable();
    void amountFault_data();
    void amountFault();
    void todayListStopsAtOneHundred();
    void addAcrossChangeOfDate();
    void clearLeavesFactorListAndBoxesShown();
    void groupChosenByKeyboardWhileItemChosen();
    void itemClickStartsFromOneServing_data();
    void itemClickStartsFromOneServing();
    void factorListOpensWithNoFactorChosen_data();
    void factorListOpensWithNoFactorChosen();
    void limitToggle();
    void tableLocation_data();
    void tableLocation();
    void addInAFolderThatCannotBeSynced();
    void missingTableLeavesTheMenu();
    void unreadableTableSaysWhy();
    void badRecordsToldOnce();
    void itemListHeight_data();
    void itemListHeight();

private:
    // The fixture's work folder, where the tests put the food tables and find record.dat.
    std::filesystem::path folder() const { return m_fixture->folder(); }
    void openWindow();

    // Ends the whole run when the control is missing, so callers may use the reference without a
    // check. It hides the free function of the same name, hence the qualified call inside.
    template <typename T>
    T& findControl(const char* name) const
    {
        T* found = veltrano::test::findControl<T>(m_fixture->window(), name);
        if (!found) qFatal("The window has no control %s", name);
        return *found;
    }
    QString text(const char* label) const { return findControl<QLabel>(label).text(); }
    // Tells whether the control is visible, not whether a mouse can reach it: a list covered by
    // another still counts as shown. The press and choose helpers make the stricter check.
    bool shown(const char* name) const { return findControl<QWidget>(name).isVisible(); }
    QStringList entries(const char* list) const;

    // Mouse clicks where the user sees the control; false when it is hidden
    // or covered there.
    [[nodiscard]] bool press(const char* button);
    [[nodiscard]] bool chooseRow(const char* list, int row);
    [[nodiscard]] bool chooseGroup(const char* group);
    [[nodiscard]] bool chooseItem(int row) { return chooseRow("lstFoodItem", row); }
    // Sends the key to whichever widget has the focus, so a chain of these calls also tests the
    // tab order and where the program moves the focus.
    void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // What record.dat holds.
    [[nodiscard]] bool readBack(DayLedger& ledger, DietRecords& records) const;

    // Empty outside a test. Every helper goes through it, so none may be called before init has
    // filled it.
    std::unique_ptr<WindowFixture> m_fixture;
};

void FoodEntryTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // When this fails, QtTest skips the test function itself, so no test works with a fixture that
    // was not set up.
    QVERIFY(m_fixture->valid());
}

// Runs after a failed test too, so the window and fixture of one row are gone before the next row
// builds its own.
void FoodEntryTest::cleanup() { m_fixture.reset(); }

// Call this after the table, the record and the fixture's folders are set, so that the window
// starts with them. A failed check returns from this helper only; the test is marked as failed all
// the same.
void FoodEntryTest::openWindow()
{
    QVERIFY(m_fixture->start());
    // A start that tells the user something fails here, so messages compared later come from the
    // test's own steps.
    QCOMPARE(m_fixture->messages, QList<Message>{});
}

QStringList FoodEntryTest::entries(const char* list) const { return entriesOf(findControl<ListBox>(list)); }

bool FoodEntryTest::press(const char* button)
{
    auto& target = findControl<QPushButton>(button);
    // QTest::mouseClick delivers to the widget it is given even when another one lies on top.
    // Without this check a test could press a button that the user cannot get at.
    if (!reachable(target, target.rect().center())) return false;
    QTest::mouseClick(&target, Qt::LeftButton);
    return true;
}

bool FoodEntryTest::chooseRow(const char* list, int row) { return clickRow(findControl<ListBox>(list), row); }

bool FoodEntryTest::chooseGroup(const char* group)
{
    // The name must match an entry exactly; one that is not in the list gives row -1.
    return chooseRow("lstFoodGroup", static_cast<int>(entries("lstFoodGroup").indexOf(QString::fromLatin1(group))));
}

void FoodEntryTest::typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // No widget has the focus when the window is not active, and the key would then have nowhere
    // to go.
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

bool FoodEntryTest::readBack(DayLedger& ledger, DietRecords& records) const
{
    // Reads the file afresh rather than asking the window, so the checks that follow are about
    // what was saved, not only what is shown.
    return readRecordFile(folder(), ledger, records).has_value();
}

// What the item menu lists for a group, by the limit and the balance shown.
void FoodEntryTest::menuListing_data()
{
    QTest::addColumn<bool>("limitOn");
    // With the limit on, the bound is 700 less this total, rounded half to even, and a food is
    // listed when its grams are at or below it. 700 - 687.5 = 12.5 gives 12, which keeps g12 and
    // drops g13; 700 - 686.5 = 13.5 gives 14, which keeps g14.
    QTest::addColumn<double>("todayTotal");  // of a budget of 700
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("listed");

    // With the limit off a bound of 2001 still applies, so the balance plays no part but g2002
    // stays out.
    QTest::newRow("limit off: 2001 listed, 2002 not")
        << false << 0.0 << QStringLiteral("Meats") << texts({"g-5", "g-4", "g12", "g13", "g14", "g2001"});
    QTest::newRow("balance 12.5 rounds to a bound of 12")
        << true << 687.5 << QStringLiteral("Meats") << texts({"g-5", "g-4", "g12"});
    QTest::newRow("balance 13.5 rounds to a bound of 14")
        << true << 686.5 << QStringLiteral("Meats") << texts({"g-5", "g-4", "g12", "g13", "g14"});
    QTest::newRow("balance -4 lists -4 and less") << true << 704.0 << QStringLiteral("Meats") << texts({"g-5", "g-4"});
    // The table also has foods under "dairy", "DAIRY" and "Dairy " with a blank; a match that
    // ignored case or trimmed the name would list those as well.
    QTest::newRow("group names match letter for letter") << false << 0.0 << QStringLiteral("Dairy") << texts({"exact"});
    QTest::newRow("a group without items lists nothing") << false << 0.0 << QStringLiteral("Fruits") << QStringList();
}

void FoodEntryTest::menuListing()
{
    QFETCH(bool, limitOn);
    QFETCH(double, todayTotal);
    QFETCH(QString, group);
    QFETCH(QStringList, listed);

    m_fixture->writeTable(kGramsTable);
    m_fixture->writeRecord([&](DayLedger& ledger, DietRecords&) { ledger.TodayTotal = todayTotal; });
    openWindow();
    // The limit has to be set before the group is chosen, because the item list is filled at the
    // group click and a later press leaves it as it is.
    if (limitOn) QVERIFY(press("cmdLimit"));
    QVERIFY(chooseGroup(group.toLatin1().constData()));

    QCOMPARE(entries("lstFoodItem"), listed);
    QVERIFY(shown("lstFoodItem"));
    QVERIFY(shown("cmdClear"));
    QVERIFY(!shown("cmdPrint"));
    QCOMPARE(text("lblSelect"), QStringLiteral("Select Food Item"));
    QCOMPARE(m_fixture->messages, QList<Message>{});
}

// A group chosen without a Clear before it lists its own foods only.
void FoodEntryTest::groupChangeListsOnlyTheNewGroup()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Meats"));
    // The item list covers the group list now; the keyboard still reaches it.
    QVERIFY(findControl<ListBox>("lstFoodGroup").hasFocus());
    // A letter key moves to the group starting with it and counts as a click of that group. The
    // mouse cannot be used here, since chooseGroup would find the row covered.
    QTest::keyClick(&findControl<ListBox>("lstFoodGroup"), Qt::Key_D);

    // The four lists run in step: row n of each describes the same food. Rows left over from Meats
    // in just one of them would pair a food with the wrong grams, serving or unit.
    QCOMPARE(entries("lstFoodItem"), texts({"Milk, 2%", "Cheddar"}));
    QCOMPARE(entries("lstValue"), texts({"8", "7"}));
    QCOMPARE(entries("lstServing"), texts({"8", "1"}));
    QCOMPARE(entries("lstUnit"), texts({"fl oz", "oz"}));
}

// The shipped table, by keys alone: the last Meats food chosen, then Grains
// by Up in the group list; the food list holds the grains only, with none
// chosen, so that Up in it chooses the first grain.
void FoodEntryTest::keyboardGroupChangeStartsAtTheFirstFood()
{
    // The test writes no table of its own, so the menu comes from the shipped one. The counts and
    // names below are those of that table and must change along with it.
    m_fixture->shippedTableFolder = qEnvironmentVariable("VELTRANO_TEST_DATA").toStdString();
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Meats"));
    typeKey(Qt::Key_Tab);
    typeKey(Qt::Key_End);
    QCOMPARE(text("lblValue"), QStringLiteral("4"));  // Walnuts, 4 g per oz
    typeKey(Qt::Key_Backtab);
    QVERIFY(findControl<ListBox>("lstFoodGroup").hasFocus());
    typeKey(Qt::Key_Up);
    // A group click writes the group's name into this label, in place of the grams of the food
    // chosen before.
    QCOMPARE(text("lblValue"), QStringLiteral("Grains"));
    typeKey(Qt::Key_Tab);
    auto& items = findControl<ListBox>("lstFoodItem");
    QVERIFY(items.hasFocus());
    // The count shows that no Meats foods were left in the list, and the next line that the grams
    // list was refilled with it.
    QCOMPARE(items.count(), 51);
    QCOMPARE(findControl<ListBox>("lstValue").count(), 51);
    // The last Meats food had been chosen. Had that choice lived on as a row number or a current
    // row, Up would move from there instead of starting at the first grain.
    QCOMPARE(items.selectedIndex(), -1);
    QCOMPARE(entries("lstFoodItem").back(), QStringLiteral("Wheat germ, toasted"));
    typeKey(Qt::Key_Up);
    QCOMPARE(items.selectedIndex(), 0);
    // Alt+A presses Add as a button's access key does, a moment later.
    typeKey(Qt::Key_A, Qt::AltModifier);
    // The button is released by a timer after an access key, so the Add has not happened when the
    // key call returns. QTRY_VERIFY keeps the event loop running until the list is hidden or the
    // wait runs out.
    QTRY_VERIFY(!items.isVisible());

    QCOMPARE(m_fixture->messages, QList<Message>{});
    // The count of 1 directly before the entry shows that this one Add stored one food, and the
    // name that it was the grain at row 0.
    QVERIFY(m_fixture->recordBytes().find("\r\n1\r\n\"Amaranth, cooked\",9\r\n0\r\n") != std::string::npos);
    // Add passes the focus to the group list, the next choice.
    QCOMPARE(QApplication::focusWidget(), &findControl<QWidget>("lstFoodGroup"));
}

void FoodEntryTest::itemClickShowsTheItem()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    // After a group click by mouse the value label is still hidden; it takes the click on a food
    // to show it.
    QVERIFY(!shown("lblValue"));
    QVERIFY(chooseItem(0));

    QVERIFY(shown("lblValue"));
    QCOMPARE(text("lblValue"), QStringLiteral("8"));
    QVERIFY(shown("lblFIV"));
    QCOMPARE(text("lblFIV"), QStringLiteral("Food Item Value for \r\n8 fl oz"));
    // The serving stands on a second line.
    const auto& fiv = findControl<QLabel>("lblFIV");
    // A label of one line's height would hold the full text and pass the comparison above, yet cut
    // off the serving for the user.
    QVERIFY2(fiv.height() >= 2 * fiv.fontMetrics().lineSpacing(), qPrintable(QString::number(fiv.height())));
    for (const char* button : {"cmdCalc", "cmdMulti", "cmdPortion"}) QVERIFY2(shown(button), button);
    QVERIFY(!shown("lstMulti"));
}

// One item added: as it is, by servings or by a portion of its serving size.
void FoodEntryTest::amount_data()
{
    // Servings multiply the grams by the factor; a portion divides them by the serving size first.
    // The result is rounded to whole grams, halves to even: 5 / 4 x 2 = 2.5 becomes 2, while 5 / 4
    // x 6 = 7.5 becomes 8.
    QTest::addColumn<int>("servingSize");
    QTest::addColumn<int>("grams");
    QTest::addColumn<QString>("mode");  // the button pressed before the factor, if any
    QTest::addColumn<int>("factor");    // 0: none chosen
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("own");  // the food is one of the user's own, not the table's

    const QString none;
    const QString servings = QStringLiteral("cmdMulti");
    const QString portion = QStringLiteral("cmdPortion");
    QTest::newRow("one serving") << 1 << 7 << none << 0 << 7 << false;
    QTest::newRow("7 g x 3 servings") << 1 << 7 << servings << 3 << 21 << false;
    QTest::newRow("8 g / 8 x 3") << 8 << 8 << portion << 3 << 3 << false;
    QTest::newRow("7 g / 8 x 3 = 2.625") << 8 << 7 << portion << 3 << 3 << false;
    QTest::newRow("5 g / 4 x 2 = 2.5 to even") << 4 << 5 << portion << 2 << 2 << false;
    QTest::newRow("5 g / 4 x 6 = 7.5 to even") << 4 << 5 << portion << 6 << 8 << false;
    // With the portion button pressed but no factor chosen, the Add still goes through and stores
    // an entry of 0 grams.
    QTest::newRow("portion without a factor") << 8 << 8 << portion << 0 << 0 << false;
    QTest::newRow("own food, one serving") << 1 << 7 << none << 0 << 7 << true;
    QTest::newRow("own food, 7 g x 3 servings") << 1 << 7 << servings << 3 << 21 << true;
    QTest::newRow("own food, 5 g / 4 x 6 = 7.5 to even") << 4 << 5 << portion << 6 << 8 << true;
}

void FoodEntryTest::amount()
{
    QFETCH(int, servingSize);
    QFETCH(int, grams);
    QFETCH(QString, mode);
    QFETCH(int, factor);
    QFETCH(int, added);
    QFETCH(bool, own);

    // The same line serves as a table record or as the user's own food, so both kinds must come
    // out with the same name and grams.
    const std::string milk =
        QStringLiteral(R"("Dairy","Milk",%1,"fl oz",%2)").arg(servingSize).arg(grams).toStdString();
    // For an own food the table holds only a Meats record, so the Milk found under Dairy can come
    // from myfoods.txt alone.
    m_fixture->writeTable({own ? R"("Meats","Ham",3,"oz",18)" : milk});
    if (own) m_fixture->writeFile("myfoods.txt", milk + "\r\n");
    // One egg is there beforehand, so the test sees that the Add extends a list and a total rather
    // than starting them.
    m_fixture->writeRecord(eggs(1));
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QVERIFY(chooseItem(0));
    if (!mode.isEmpty()) {
        QVERIFY(press(mode.toLatin1().constData()));
        QVERIFY(!shown("cmdMulti"));
        QVERIFY(!shown("cmdPortion"));
        QVERIFY(shown("lstMulti"));
    }
    if (factor > 0) {
        // The factor list starts at 1, so factor n stands in row n - 1.
        QVERIFY(chooseRow("lstMulti", factor - 1));
        QVERIFY(!shown("lstMulti"));
    }
    // Add is pressed after the factor, if there is one; in the rows without a mode it follows the
    // click on the food directly.
    QVERIFY(press("cmdCalc"));

    QCOMPARE(m_fixture->messages, QList<Message>{});
    // The egg's 6 grams count too: three servings of 7 g make 6 + 21 = 27, and the balance is 700
    // - 27 = 673.
    QCOMPARE(text("lblTotal"), QString::number(6 + added));
    QCOMPARE(text("lblBalance"), QString::number(700 - 6 - added));
    DayLedger ledger;
    DietRecords records;
    QVERIFY(readBack(ledger, records));
    QCOMPARE(ledger.TodayTotal, 6.0 + added);
    QCOMPARE(records.Today.Count, std::int16_t{2});
    // A new entry goes to the front of the list and pushes the egg to index 1.
    QCOMPARE(records.Today.Entries[0].Name, std::string("Milk"));
    QCOMPARE(records.Today.Entries[0].Grams, static_cast<std::int16_t>(added));
    QCOMPARE(records.Today.Entries[1].Name, std::string("Egg"));

    // Back at the group choice.
    for (const char* hidden : {"lstFoodItem", "cmdClear", "cmdCalc", "cmdMulti", "cmdPortion", "lblValue", "lblFIV"})
        QVERIFY2(!shown(hidden), hidden);
    // Print is on show while a group is to be chosen and hidden while the item list is open.
    QVERIFY(shown("cmdPrint"));
    QCOMPARE(text("lblSelect"), QStringLiteral("Select Food Group"));
    QCOMPARE(text("lblValue"), QString());
}

// A group's own foods follow its table foods, within the limit as they are,
// each telling that it is the user's; an Add of one writes the line an Add
// of a table food would, and Undo takes it back.
void FoodEntryTest::ownFoodsFollowTheTable_data()
{
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("limit off") << false << texts({"Milk, 2%", "Cheddar", "Skyr", "Whey"});
    // Milk at 8, Cheddar at 7 and Skyr at 19 are within 20, Whey at 25 is not: the limit treats
    // own foods as it does those of the table.
    QTest::newRow("limit on, a balance of 20") << true << texts({"Milk, 2%", "Cheddar", "Skyr"});
}

void FoodEntryTest::ownFoodsFollowTheTable()
{
    QFETCH(bool, limitOn);
    QFETCH(QStringList, listed);
    m_fixture->writeTable(kTable);
    // The Meats line comes first in the file, so reading own foods without regard to their group
    // would put Jerky into the Dairy list.
    m_fixture->writeFile("myfoods.txt",
                         "\"Meats\",\"Jerky\",1,\"oz\",9\r\n\"Dairy\",\"Skyr\",6,\"oz\",19\r\n"
                         "\"Dairy\",\"Whey\",1,\"scoop\",25\r\n");
    // A budget of 20 with nothing eaten gives the balance of 20. The text is kept so that Undo can
    // be compared with it byte for byte.
    const std::string start = recordFile("2026-12-22", "20", "0");
    m_fixture->writeFile("record.dat", start);
    openWindow();
    if (limitOn) QVERIFY(press("cmdLimit"));
    QVERIFY(chooseGroup("Dairy"));
    QCOMPARE(entries("lstFoodItem"), listed);
    // The list's own text is the bare name; whose food it is shows in the tooltip, and in the
    // description a screen reader uses. Row 1 is a table food and row 2 an own one.
    const QAbstractItemModel& items = *findControl<ListBox>("lstFoodItem").model();
    QCOMPARE(items.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Cheddar: 7 grams per 1 oz"));
    QCOMPARE(items.index(1, 0).data(Qt::AccessibleDescriptionRole).toString(), QString());
    QCOMPARE(items.index(2, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Skyr: 19 grams per 6 oz (your own food)"));
    QCOMPARE(items.index(2, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Your own food"));

    // Skyr is in row 2 with the limit on or off, so one index and one expected record serve both
    // data rows.
    QVERIFY(chooseItem(2));
    QVERIFY(press("cmdCalc"));
    // The first line now has the total of 19 after the budget of 20. The entry carries name and
    // grams only, with no mark that the food was the user's own.
    QCOMPARE(m_fixture->recordBytes(), std::string("#2026-12-22#,20,19,0\r\n1\r\n\"Skyr\",19\r\n0\r\n0\r\n0\r\n"));
    typeKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_fixture->recordBytes(), start);
    QCOMPARE(m_fixture->messages, QList<Message>{});
}

// Amounts that have no 16-bit value are refused: nothing stored, total unchanged.
void FoodEntryTest::amountFault_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("message");

    // A portion divides by the serving size, so a size of 0 has no result and the Add must stop
    // before anything is stored.
    QTest::newRow("portion of a serving size of 0")
        << QStringLiteral(R"("Dairy","Milk powder",0,"scoop",8)") << QStringLiteral("cmdPortion") << 3
        << QStringLiteral(
               "The serving size of Milk powder is 0, so a portion of it cannot be worked out. Nothing was added.");
    // -3300 x 10 = -33000, just below the lowest 16-bit value of -32768. Cut down to 16 bits it
    // would turn into a positive amount.
    QTest::newRow("servings beyond 16 bits")
        << QStringLiteral(R"("Dairy","Minus",1,"lb",-3300)") << QStringLiteral("cmdMulti") << 10
        << QStringLiteral("-33000 grams is outside what one entry can hold (-32768 to 32767). Nothing was added.");
}

void FoodEntryTest::amountFault()
{
    QFETCH(QString, record);
    QFETCH(QString, mode);
    QFETCH(int, factor);
    QFETCH(QString, message);

    m_fixture->writeTable({record.toStdString()});
    m_fixture->writeRecord(eggs(1));
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QVERIFY(chooseItem(0));
    QVERIFY(press(mode.toLatin1().constData()));
    QVERIFY(chooseRow("lstMulti", factor - 1));
    QVERIFY(press("cmdCalc"));

    // The whole list of messages is compared, so the refusal must be told once and with nothing
    // beside it.
    QCOMPARE(m_fixture->messages, (QList<Message>{{message, QStringLiteral("Diet Records Update"), true}}));
    QCOMPARE(text("lblTotal"), QStringLiteral("6"));
    DayLedger ledger;
    DietRecords records;
    QVERIFY(readBack(ledger, records));
    // The file is checked as well as the label: a total raised before the refusal could be saved
    // even though no entry was added.
    QCOMPARE(ledger.TodayTotal, 6.0);
    QCOMPARE(records.Today.Count, std::int16_t{1});
    QCOMPARE(records.Today.Entries[0].Name, std::string("Egg"));
    // A refused Add ends the choice of food just as a successful one does and goes back to the
    // groups.
    for (const char* hidden : {"lstFoodItem", "cmdCalc", "lblValue", "lblFIV"}) QVERIFY2(!shown(hidden), hidden);
    QVERIFY(shown("cmdPrint"));

    // The next item is figured afresh, by servings.
    QVERIFY(chooseGroup("Dairy"));
    // The same food is added again without a mode or factor. If the portion or the factor of 10
    // were still in force, this Add would be refused too and the count would stay at 1.
    QVERIFY(chooseItem(0));
    QVERIFY(press("cmdCalc"));
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Count, std::int16_t{2});
}

void FoodEntryTest::todayListStopsAtOneHundred()
{
    m_fixture->writeTable(kTable);
    // 99 entries leave room for exactly one more, so the first Add tests the last free place and
    // the second one the refusal.
    m_fixture->writeRecord(eggs(99));
    openWindow();
    // The steps stop at the first that fails, so Add is not pressed when no food was chosen. Row 1
    // of Dairy is Cheddar, at 7 grams.
    const auto addCheddar = [this] { return chooseGroup("Dairy") && chooseItem(1) && press("cmdCalc"); };
    DayLedger ledger;
    DietRecords records;

    QVERIFY(addCheddar());
    QCOMPARE(m_fixture->messages, QList<Message>{});
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Count, std::int16_t{100});
    QCOMPARE(records.Today.Entries[0].Name, std::string("Cheddar"));
    // The last egg has moved from index 98 to 99, so the full list was shifted without losing its
    // end.
    QCOMPARE(records.Today.Entries[99].Name, std::string("Egg"));
    QCOMPARE(ledger.TodayTotal, 594.0 + 7);

    // Kept from after the hundredth entry, so that the refused Add can be shown to leave every
    // byte of the file as it was.
    const std::string hundred = m_fixture->recordBytes();
    QVERIFY(addCheddar());
    QCOMPARE(
        m_fixture->messages,
        (QList<Message>{{QStringLiteral("Reach the limit 100 for number of daily diet records. New record discarded!"),
                         QStringLiteral("Diet Records Update"), true}}));
    // Refused, it changes nothing: the total stays the sum of the entries.
    QCOMPARE(text("lblTotal"), QStringLiteral("601"));
    QCOMPARE(text("lblBalance"), QStringLiteral("99"));
    QCOMPARE(m_fixture->recordBytes(), hundred);
    QVERIFY(!shown("lstFoodItem"));

    // Nor does it leave its grams behind for the next day's first entry.
    m_fixture->messages.clear();
    // With the date moved on, the next Add starts a new day and has room again.
    m_fixture->today = Date{std::chrono::sys_days{kToday} + std::chrono::days{1}};
    QVERIFY(addCheddar());
    QVERIFY(readBack(ledger, records));
    // Only the new Cheddar counts. Grams kept from the refused Add would make it 14.
    QCOMPARE(ledger.TodayTotal, 7.0);
    // The total of the day that ended moves to the front of the daily totals, and its hundred
    // entries become the previous day's list. Again the refused 7 grams must be in neither.
    QCOMPARE(ledger.DailyTotals[0], std::int16_t{601});
    QCOMPARE(records.Prev.Count, std::int16_t{100});
}

void FoodEntryTest::addAcrossChangeOfDate()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord(eggs(2));
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QVERIFY(chooseItem(0));
    const Date tomorrow{std::chrono::sys_days{kToday} + std::chrono::days{1}};
    // The date changes after the food is chosen and before Add, as when the window stays open over
    // midnight. Add has to start the new day first and then store the food.
    m_fixture->today = tomorrow;
    QVERIFY(press("cmdCalc"));

    QCOMPARE(m_fixture->messages,
             (QList<Message>{{QStringLiteral("A New Day!!! Data File Updated."), QStringLiteral("New Day"), true}}));
    // Only the milk's 8 grams count for the new day. The two eggs' 12 grams belong to the day
    // before, and adding first would have put the milk with them.
    QCOMPARE(text("lblTotal"), QStringLiteral("8"));
    DayLedger ledger;
    DietRecords records;
    QVERIFY(readBack(ledger, records));
    QVERIFY(ledger.RecordDate == tomorrow);
    QCOMPARE(ledger.TodayTotal, 8.0);
    QCOMPARE(records.Today.Count, std::int16_t{1});
    QCOMPARE(records.Today.Entries[0].Name, std::string("Milk, 2%"));
    // Two entries, not three: the milk did not slip into the day that had just ended.
    QCOMPARE(records.Prev.Count, std::int16_t{2});
    QCOMPARE(records.Prev.Entries[0].Name, std::string("Egg"));
}

void FoodEntryTest::clearLeavesFactorListAndBoxesShown()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QVERIFY(chooseItem(0));
    QVERIFY(press("cmdMulti"));
    // Clear is pressed while the factor list is open, the one state in which that list can outlast
    // the food it was opened for.
    QVERIFY(press("cmdClear"));

    QCOMPARE(entries("lstFoodItem"), QStringList());
    QCOMPARE(entries("lstValue"), QStringList());
    // The hidden serving and unit lists are never emptied.
    QCOMPARE(entries("lstServing").mid(0, 2), texts({"8", "1"}));
    QCOMPARE(entries("lstUnit").mid(0, 2), texts({"fl oz", "oz"}));
    for (const char* hidden : {"lstFoodItem", "cmdClear", "cmdCalc", "cmdMulti", "cmdPortion"})
        QVERIFY2(!shown(hidden), hidden);
    QVERIFY(shown("cmdPrint"));
    QCOMPARE(text("lblSelect"), QStringLiteral("Select Food Group"));
    QVERIFY(shown("lstMulti"));
    // The value and serving boxes stay visible but empty, unlike after an Add, which hides them.
    QVERIFY(shown("lblValue"));
    QCOMPARE(text("lblValue"), QString());
    QVERIFY(shown("lblFIV"));
    QCOMPARE(text("lblFIV"), QString());

    // With no food chosen any more, a factor can still be clicked; the list then closes as usual.
    QVERIFY(chooseRow("lstMulti", 2));
    QVERIFY(!shown("lstMulti"));
}

// A new group ends the choice of the old group's item: Add is on show again
// only once an item of the new list is chosen, and adds that item.
void FoodEntryTest::groupChosenByKeyboardWhileItemChosen()
{
    // In this table Fruits and Grains have no foods, so the item list goes through two empty
    // states before Meats fills it.
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QVERIFY(chooseItem(0));
    typeKey(Qt::Key_Backtab);
    QVERIFY(findControl<ListBox>("lstFoodGroup").hasFocus());
    // Fruits, Grains, Meats: each key is a click of its group.
    for (int i = 0; i < 3; ++i) typeKey(Qt::Key_Down);

    for (const char* hidden : {"cmdCalc", "cmdMulti", "cmdPortion", "lblFIV", "lblValue"})
        QVERIFY2(!shown(hidden), hidden);
    // The label is hidden yet holds the new group's name, so text and visibility are checked
    // apart.
    QCOMPARE(text("lblValue"), QStringLiteral("Meats"));
    QCOMPARE(text("lblFIV"), QString());
    QVERIFY(shown("lstFoodItem"));
    QCOMPARE(entries("lstFoodItem"), texts({"Chicken", "Tuna", "Ham", "Beef", "Pork"}));
    // The press must fail, since the button is hidden. Were it still on show, it could store the
    // Dairy food under a list that no longer has it.
    QVERIFY(!press("cmdCalc"));
    DayLedger ledger;
    DietRecords records;
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Count, std::int16_t{0});

    // Row 1 is now Tuna at 22 grams. The food chosen earlier was Milk at 8, so the name, the grams
    // and the total would each give away a stale choice.
    QVERIFY(chooseItem(1));
    QVERIFY(press("cmdCalc"));
    QCOMPARE(m_fixture->messages, QList<Message>{});
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Count, std::int16_t{1});
    QCOMPARE(records.Today.Entries[0].Name, std::string("Tuna"));
    QCOMPARE(records.Today.Entries[0].Grams, std::int16_t{22});
    QCOMPARE(text("lblTotal"), QStringLiteral("22"));
}

// The amount of one item is not carried to the next: a click on another item
// puts it back to one serving.
void FoodEntryTest::itemClickStartsFromOneServing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("after a portion") << QStringLiteral("cmdPortion");
    QTest::newRow("after servings") << QStringLiteral("cmdMulti");
}

void FoodEntryTest::itemClickStartsFromOneServing()
{
    QFETCH(QString, mode);
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Meats"));
    // Chicken is given a mode and a factor but never added, so no Add comes between to reset the
    // amount; the click on Tuna has to do it alone.
    QVERIFY(chooseItem(0));
    QVERIFY(press(mode.toLatin1().constData()));
    // A factor of 2: two servings, or two oz of a serving of 3 oz.
    QVERIFY(chooseRow("lstMulti", 1));
    // Tuna: 22 g in a serving of 3 oz; as a portion of 2 oz it would be 15 g.
    QVERIFY(chooseItem(1));
    // Pressing a mode had hidden both buttons; the click on another food brings them back, so a
    // new amount can be chosen.
    QVERIFY(shown("cmdMulti"));
    QVERIFY(shown("cmdPortion"));
    QVERIFY(press("cmdCalc"));

    QCOMPARE(m_fixture->messages, QList<Message>{});
    // Two servings carried over would give 44 here, so the figure tells one serving apart from
    // both ways of carrying the amount on.
    QCOMPARE(text("lblTotal"), QStringLiteral("22"));
    DayLedger ledger;
    DietRecords records;
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Entries[0].Name, std::string("Tuna"));
    QCOMPARE(records.Today.Entries[0].Grams, std::int16_t{22});
}

// The factor list opens with no factor chosen, at "1", whatever the food
// before was given, and has the focus; a factor chosen in it passes the focus
// to Add, and Add passes it to the group list. The shipped table's Pita has
// 5 g a serving.
void FoodEntryTest::factorListOpensWithNoFactorChosen_data()
{
    QTest::addColumn<bool>("byKeys");     // X, the first factor and Add by keys, else by mouse
    QTest::addColumn<QString>("button");  // for the first Pita: X or ÷ (its serving is 1, so alike)
    QTest::addColumn<int>("factor");      // the first Pita's
    // With a serving size of 1 both buttons give 5 x 4 = 20 grams, so one expected record covers
    // them.
    QTest::newRow("X, 4 by mouse") << false << QStringLiteral("cmdMulti") << 4;
    QTest::newRow("÷, 4 by mouse") << false << QStringLiteral("cmdPortion") << 4;
    QTest::newRow("X, 3 by keys") << true << QStringLiteral("cmdMulti") << 3;
}

void FoodEntryTest::factorListOpensWithNoFactorChosen()
{
    QFETCH(bool, byKeys);
    QFETCH(QString, button);
    QFETCH(int, factor);
    m_fixture->shippedTableFolder = qEnvironmentVariable("VELTRANO_TEST_DATA").toStdString();
    m_fixture->writeRecord();
    openWindow();
    auto& factors = findControl<ListBox>("lstMulti");
    // A failed check inside this lambda, or the next one, returns from the lambda only; the test
    // carries on but counts as failed.
    const auto choosePita = [this] {
        QVERIFY(chooseGroup("Breads"));
        // The row is looked up by name, so foods may be added to or moved within Breads in the
        // shipped table without breaking the test.
        QVERIFY(chooseItem(static_cast<int>(entries("lstFoodItem").indexOf(QStringLiteral("Pita")))));
        QCOMPARE(text("lblValue"), QStringLiteral("5"));
    };
    const auto pressMulti = [&](const QString& name) {
        if (byKeys) {
            // Two Tabs after the click on the food lead to the servings button. By keys the name
            // passed in is not used, so a row with byKeys set must name cmdMulti.
            typeKey(Qt::Key_Tab);
            typeKey(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), &findControl<QWidget>("cmdMulti"));
            typeKey(Qt::Key_Space);
        } else {
            QVERIFY(press(name.toLatin1().constData()));
        }
        QVERIFY(shown("lstMulti"));
        QVERIFY(factors.hasFocus());
    };

    choosePita();
    pressMulti(button);
    if (byKeys) {
        // The digit keys have consecutive codes, so Key_0 + 3 is the key 3. This works for factors
        // of one digit only.
        typeKey(static_cast<Qt::Key>(Qt::Key_0 + factor));
    } else {
        QVERIFY(chooseRow("lstMulti", factor - 1));
    }
    QVERIFY(!shown("lstMulti"));
    // The focus goes to Add without a Tab, which is what lets Space press it next.
    QCOMPARE(QApplication::focusWidget(), &findControl<QWidget>("cmdCalc"));
    if (byKeys) {
        typeKey(Qt::Key_Space);
    } else {
        QVERIFY(press("cmdCalc"));
    }
    QCOMPARE(QApplication::focusWidget(), &findControl<QWidget>("lstFoodGroup"));

    choosePita();
    // The second round uses servings in every row, so any trace of the first factor would show in
    // the grams.
    pressMulti(QStringLiteral("cmdMulti"));
    QCOMPARE(factors.selectedIndex(), -1);
    // The entry at the list's top left corner is "1", so the list has also scrolled back and not
    // just dropped its choice.
    QCOMPARE(factors.indexAt(QPoint(2, 2)).data().toString(), QStringLiteral("1"));
    // From no choice, Down takes the first entry, and that counts as choosing it: the list closes
    // at a factor of 1. Had the earlier factor stayed current, Down would give the one after it.
    typeKey(Qt::Key_Down);
    QVERIFY(!shown("lstMulti"));
    typeKey(Qt::Key_Return);

    QCOMPARE(m_fixture->messages, QList<Message>{});
    // The newest entry comes first: 5 x 1 = 5 grams, then the first Pita with 5 x 4 = 20 or 5 x 3
    // = 15.
    const std::string today = "\r\n2\r\n\"Pita\",5\r\n\"Pita\"," + std::to_string(5 * factor) + "\r\n0\r\n";
    QVERIFY2(m_fixture->recordBytes().find(today) != std::string::npos, m_fixture->recordBytes().c_str());
    QCOMPARE(QApplication::focusWidget(), &findControl<QWidget>("lstFoodGroup"));
}

void FoodEntryTest::limitToggle()
{
    m_fixture->writeTable({R"("Meats","Chicken",3,"oz",21)", R"("Meats","Steak",8,"oz",50)"});
    // A total of 670 leaves a balance of 30, between Chicken at 21 and Steak at 50, so the limit
    // removes exactly one of the two.
    m_fixture->writeRecord([](DayLedger& ledger, DietRecords&) { ledger.TodayTotal = 670; });
    openWindow();
    // The caption names what a press will do next, not the present state; the ampersand makes L
    // the access key in both captions.
    QCOMPARE(findControl<QPushButton>("cmdLimit").text(), QStringLiteral("&Limit"));
    QVERIFY(!shown("lblSelect2"));
    QVERIFY(chooseGroup("Meats"));

    // The menu on show stays as it is until the next group click.
    QVERIFY(press("cmdLimit"));
    QCOMPARE(findControl<QPushButton>("cmdLimit").text(), QStringLiteral("No &Limit"));
    QVERIFY(shown("lblSelect2"));
    QCOMPARE(entries("lstFoodItem"), texts({"Chicken", "Steak"}));
    // The open item list covers the group list, so a group cannot be clicked again until Clear has
    // closed it.
    QVERIFY(press("cmdClear"));
    QVERIFY(chooseGroup("Meats"));
    QCOMPARE(entries("lstFoodItem"), texts({"Chicken"}));

    QVERIFY(press("cmdLimit"));
    QCOMPARE(findControl<QPushButton>("cmdLimit").text(), QStringLiteral("&Limit"));
    QVERIFY(!shown("lblSelect2"));
    QVERIFY(press("cmdClear"));
    QVERIFY(chooseGroup("Meats"));
    QCOMPARE(entries("lstFoodItem"), texts({"Chicken", "Steak"}));
}

// The user's own table in the work folder, else the one shipped with the program.
void FoodEntryTest::tableLocation_data()
{
    QTest::addColumn<bool>("userTable");
    QTest::newRow("the shipped table when the user has none") << false;
    QTest::newRow("the user's table before the shipped one") << true;
}

void FoodEntryTest::tableLocation()
{
    QFETCH(bool, userTable);
    const std::filesystem::path shipped = qEnvironmentVariable("VELTRANO_TEST_DATA").toStdString();
    // Checked first, so that missing test data is not taken for a wrong choice of table.
    QVERIFY(std::filesystem::exists(shipped / kProteinTableFileName));

    QStringList expected;
    if (userTable) {
        m_fixture->writeTable(kTable);
        expected = texts({"Milk, 2%", "Cheddar"});
    } else {
        const auto bytes = readWholeFile(shipped / kProteinTableFileName);
        // The error text may be fetched only when the read failed, and the message of QVERIFY2 can
        // be worked out even when the check passes, hence the test of bytes inside it.
        QVERIFY2(bytes, bytes ? "" : bytes.error().text.c_str());
        // The expected names come from the program's own selection with the bound used when the
        // limit is off, so the test is about which file is read, not what it contains.
        const TextList names = selectMenuItems(*bytes, "Dairy", 2001).names;
        for (std::size_t i = 0; i < names.size(); ++i) expected << QString::fromUtf8(names[i]);
        // Two empty lists would compare equal, so an empty expectation must not get through.
        QVERIFY(!expected.isEmpty());
    }
    m_fixture->writeRecord();
    // Set in both rows: the user's table has to win while the shipped one is there to be found.
    m_fixture->shippedTableFolder = shipped;
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    QCOMPARE(entries("lstFoodItem"), expected);
    QCOMPARE(m_fixture->messages, QList<Message>{});
}

// A folder that can be written but not opened for reading takes the new file
// by rename, then cannot be synced: the Add is saved, and said to be.
void FoodEntryTest::addInAFolderThatCannotBeSynced()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    // Leaving the budget box saves too: leave it first.
    QVERIFY(chooseGroup("Dairy"));
    namespace fs = std::filesystem;
    // Write and search permission are enough to create and rename a file in the folder, but
    // opening the folder itself to sync it needs read permission. The bits are set for group and
    // others too, so they also hold for a user who does not own the folder.
    const fs::perms writeAndSearch = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                     fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
    fs::permissions(folder(), writeAndSearch);
    const QString path = pathText(folder());
    const Message expected{QStringLiteral("The record file ") + path +
                               QStringLiteral("/record.dat was saved, but its folder could not be synced (cannot "
                                              "open the folder ") +
                               path +
                               QStringLiteral(": Permission denied), so the change may not survive a power cut."),
                           QStringLiteral("Data File Error"), true};
    // File permissions do not stop the superuser, so the Add runs under a user they do apply to.
    // The outcome is only kept for now, because the folder must be made accessible again before a
    // check can end the test.
    const bool told = holdsForUnprivilegedUser([&] {
        if (!chooseItem(1) || !press("cmdCalc")) return false;
        if (m_fixture->messages != QList<Message>{expected}) {
            warnTold(m_fixture->messages);
            return false;
        }
        return text("lblTotal") == QStringLiteral("7");
    });
    // Comes before the checks so that a failure cannot leave a folder behind that nobody can list.
    fs::permissions(folder(), fs::perms::owner_all);
    QVERIFY(told);
    DayLedger ledger;
    DietRecords records;
    // The message speaks of a save that went through, and this proves it: the Cheddar and its 7
    // grams are in the file.
    QVERIFY(readBack(ledger, records));
    QCOMPARE(records.Today.Count, std::int16_t{1});
    QCOMPARE(records.Today.Entries[0].Name, std::string("Cheddar"));
    QCOMPARE(ledger.TodayTotal, 7.0);
}

void FoodEntryTest::missingTableLeavesTheMenu()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    // The table is read again at each group click, so removing it between two clicks is enough to
    // bring about the fault.
    std::filesystem::remove(folder() / kProteinTableFileName);
    QTest::keyClick(&findControl<ListBox>("lstFoodGroup"), Qt::Key_M);

    QCOMPARE(m_fixture->messages,
             (QList<Message>{{QStringLiteral("Protein Value Table Data File is missing! Copy proteintable.txt to ") +
                                  pathText(folder()),
                              QStringLiteral("Data File Error"), true}}));
    // A failed read must not empty the menu: the Dairy foods stay listed although the label
    // already says Meats.
    QCOMPARE(entries("lstFoodItem"), texts({"Milk, 2%", "Cheddar"}));
    // The rest of the group click goes on.
    QCOMPARE(text("lblValue"), QStringLiteral("Meats"));
    QVERIFY(shown("lstFoodItem"));
    QCOMPARE(text("lblSelect"), QStringLiteral("Select Food Item"));
}

void FoodEntryTest::unreadableTableSaysWhy()
{
    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));
    // Another user may look into the folder but not read the table.
    namespace fs = std::filesystem;
    fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const fs::path table = folder() / kProteinTableFileName;
    // Taking all permissions from the file alone leaves it visible in the folder, which separates
    // this message from the one for a missing table.
    fs::permissions(table, fs::perms::none);

    const Message expected{QStringLiteral("Protein Value Table Data File ") + pathText(table) +
                               QStringLiteral(" cannot be read: Permission denied."),
                           QStringLiteral("Data File Error"), true};
    // The key is pressed inside the lambda because the click itself reads the table, and that read
    // has to be refused.
    QVERIFY(holdsForUnprivilegedUser([&] {
        QTest::keyClick(&findControl<ListBox>("lstFoodGroup"), Qt::Key_M);
        if (m_fixture->messages != QList<Message>{expected}) {
            warnTold(m_fixture->messages);
            return false;
        }
        return entries("lstFoodItem") == texts({"Milk, 2%", "Cheddar"}) && text("lblValue") == QStringLiteral("Meats");
    }));
}

void FoodEntryTest::badRecordsToldOnce()
{
    m_fixture->writeTable({
        R"("Dairy","Milk, 2%",8,"fl oz",8)",
        R"("Dairy","Cheddar",1,"oz",40000)",
        R"("Dairy","Yogurt",4,"oz",5)",
        R"("Dairy","Whey",1,"scoop",99999)",
        R"("Dairy","Cottage cheese",4,"oz",14)",
    });
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Dairy"));

    QCOMPARE(entries("lstFoodItem"), texts({"Milk, 2%", "Yogurt", "Cottage cheese"}));
    // Two bad records give one message, not one each. This check also has to precede front(),
    // which needs a list that is not empty.
    QCOMPARE(m_fixture->messages.size(), 1);
    const Message& told = m_fixture->messages.front();
    QCOMPARE(told.title, QStringLiteral("Data File Error"));
    // The message names the line of the first bad record and ends with the number left out, so
    // both the place and the extent can be seen.
    QVERIFY2(told.text.startsWith(QStringLiteral("proteintable.txt, line 2: ")), qPrintable(told.text));
    QVERIFY2(told.text.endsWith(QStringLiteral(". 2 records of the table could not be read and were left out.")),
             qPrintable(told.text));
}

// The item list grows while it has the focus, from exactly 315 twips only.
void FoodEntryTest::itemListHeight_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("focused");
    QTest::newRow("315 grows to 700") << 315 << 700;
    QTest::newRow("another height stays") << 500 << 500;
}

void FoodEntryTest::itemListHeight()
{
    QFETCH(int, before);
    QFETCH(int, focused);

    m_fixture->writeTable(kTable);
    m_fixture->writeRecord();
    openWindow();
    QVERIFY(chooseGroup("Meats"));
    auto& items = findControl<ListBox>("lstFoodItem");
    // A group click leaves the list at 315, the one height from which it grows; the rows then set
    // their own starting height.
    QCOMPARE(twipsHeight(items), 315);
    setTwipsHeight(items, before);

    // Tab gives the list the focus, and the height is judged right after it. The group list had
    // the focus until then, so this is a real change.
    typeKey(Qt::Key_Tab);
    QVERIFY(items.hasFocus());
    QCOMPARE(twipsHeight(items), focused);
    typeKey(Qt::Key_Backtab);
    QVERIFY(!items.hasFocus());
    // Losing the focus undoes the growth, 700 back to 315, while a height of 500 that never grew
    // must not be cut to 315.
    QCOMPARE(twipsHeight(items), before);
}

// Makes the QApplication that widgets need and runs the tests. The moc file included after it is
// required because a class with Q_OBJECT is defined in a source file instead of a header.
QTEST_MAIN(FoodEntryTest)
#include "food_entry_test.moc"
