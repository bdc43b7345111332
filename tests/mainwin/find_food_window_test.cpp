// The Find Food window, driven from the keyboard and the mouse as a user does.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QAccessible>
#include <QTest>
#include <QTableView>

#include "mainwin/find_food_window.h"
#include "widget_support.h"

using namespace veltrano;
using veltrano::test::doubleClickRow;

namespace veltrano {

// Shown by QCOMPARE when the records differ.
char* toString(const FoodRecord& food)
{
    return qstrdup(
        QStringLiteral("line %1: %2").arg(food.line).arg(QString::fromLatin1(food.name)).toUtf8().constData());
}

}  // namespace veltrano

namespace {

// Names in UTF-8 and in Windows-1252 (the lines marked so), in four of the
// six groups and in one other; line 3 is a broken line, left out.
const std::vector<FoodRecord> kTable = {
    {"Meats", "Chicken breast, roasted", 3, "oz", 26, 1},
    {"Breads", "Sandwich, chicken", 1, "each", 24, 2},
    {"Breads", "Chicken roll", 1, "each", 12, 4},
    {"Soups", "Chicken soup", 1, "cup", 6, 5},
    {"Meats", "Chicken thigh", 3, "oz", 21, 6},
    {"Dairy",
     "Cr\xE8me br\xFBl\xE9"
     "e",
     4, "oz", 4, 7},  // Windows-1252
    {"Dairy", "Crème fraîche", 1, "tbsp", 0, 8},
    {"Meats", "Jam\xF3n serrano", 1, "oz", 9, 10},  // Windows-1252
};

const FoodRecord& tableLine(int line)
{
    return *std::find_if(kTable.begin(), kTable.end(), [line](const FoodRecord& r) { return r.line == line; });
}

// The texts of a row as the user reads them, column by column.
QStringList shownRow(const QTableView& list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        texts << list.model()->index(row, column).data().toString();
    }
    return texts;
}

// Types `text` into `widget` a key a character, accented letters too (Qt's
// key codes of Latin-1 letters are their upper-case code points).
void type(QWidget& widget, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, &widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

QStringList shownNames(const QTableView& list)
{
    QStringList names;
    for (int row = 0; row < list.model()->rowCount(); ++row) names << list.model()->index(row, 0).data().toString();
    return names;
}

}  // namespace

class FindFoodWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void opensNamedWithTheFocusInTheField();
    void typingShowsTheMatchingFoods_data();
    void typingShowsTheMatchingFoods();
    void rowShowsServingGramsAndGroup();
    void downAndUpMoveWhileTypingGoesOn();
    void choosing_data();
    void choosing();
    void foodsAboveTheBoundCannotBeChosen();
    void enterChoosesTheFirstThatCanBeChosen_data();
    void enterChoosesTheFirstThatCanBeChosen();
    void escapeCloses();
    void tableFaultIsReportedOncePerOpening();

private:
    // Opens a window on kTable and waits until it is active.
    void open(std::optional<std::int16_t> bound = std::nullopt, std::optional<QString> tableNote = std::nullopt);
    QLineEdit& field() const { return *m_window->findChild<QLineEdit*>(QStringLiteral("searchField")); }
    QTableView& list() const { return *m_window->findChild<QTableView*>(QStringLiteral("resultList")); }

    std::unique_ptr<FindFoodWindow> m_window;
    std::vector<FoodRecord> m_chosen;
    std::vector<std::pair<QString, QString>> m_reported;  // text, title
};

void FindFoodWindowTest::cleanup()
{
    m_window.reset();
    m_chosen.clear();
    m_reported.clear();
}

void FindFoodWindowTest::open(std::optional<std::int16_t> bound, std::optional<QString> tableNote)
{
    m_window = std::make_unique<FindFoodWindow>(
        kTable, bound, std::move(tableNote),
        [this](const QString& text, const QString& title) { m_reported.emplace_back(text, title); });
    connect(m_window.get(), &FindFoodWindow::foodChosen, this,
            [this](const FoodRecord& food) { m_chosen.push_back(food); });
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void FindFoodWindowTest::opensNamedWithTheFocusInTheField()
{
    open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Find Food"));
    QCOMPARE(QApplication::focusWidget(), &field());
    QCOMPARE(field().accessibleName(), QStringLiteral("Search foods"));
    QCOMPARE(list().accessibleName(), QStringLiteral("Matching foods"));
    QCOMPARE(list().model()->rowCount(), 0);
}

void FindFoodWindowTest::typingShowsTheMatchingFoods_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("startFirstThenGroupThenTableThenOthers")
        << QStringLiteral("chick")
        << QStringList{QStringLiteral("Chicken roll"), QStringLiteral("Chicken breast, roasted"),
                       QStringLiteral("Chicken thigh"), QStringLiteral("Chicken soup"),
                       QStringLiteral("Sandwich, chicken")};
    QTest::newRow("caseIgnored") << QStringLiteral("CHICKEN THIGH") << QStringList{QStringLiteral("Chicken thigh")};
    QTest::newRow("twoWords") << QStringLiteral("chick bre") << QStringList{QStringLiteral("Chicken breast, roasted")};
    QTest::newRow("plainFindsWindows1252AndUtf8")
        << QStringLiteral("creme") << QStringList{QStringLiteral("Crème brûlée"), QStringLiteral("Crème fraîche")};
    QTest::newRow("accentsTypedFindWindows1252")
        << QStringLiteral("BRÛLÉE") << QStringList{QStringLiteral("Crème brûlée")};
    QTest::newRow("accentsTypedFindUtf8") << QStringLiteral("fraîche") << QStringList{QStringLiteral("Crème fraîche")};
    QTest::newRow("windows1252Accent") << QStringLiteral("jamon") << QStringList{QStringLiteral("Jamón serrano")};
    QTest::newRow("noMatch") << QStringLiteral("zebra") << QStringList{};
    QTest::newRow("blanksOnly") << QStringLiteral("   ") << QStringList{};
}

void FindFoodWindowTest::typingShowsTheMatchingFoods()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    open();
    type(field(), typed);
    QCOMPARE(shownNames(list()), names);
}

void FindFoodWindowTest::rowShowsServingGramsAndGroup()
{
    open();
    type(field(), QStringLiteral("jam"));
    QCOMPARE(shownRow(list(), 0), (QStringList{QStringLiteral("Jamón serrano"), QStringLiteral("1 oz"),
                                               QStringLiteral("9"), QStringLiteral("Meats")}));
    QCOMPARE(list().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Grams"));
}

void FindFoodWindowTest::downAndUpMoveWhileTypingGoesOn()
{
    open();
    type(field(), QStringLiteral("chick"));
    // The first match is highlighted as the user types.
    QCOMPARE(list().currentIndex().row(), 0);
    QCOMPARE(list().selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&field(), Qt::Key_Down);
    QCOMPARE(list().currentIndex().row(), 1);
    QTest::keyClick(&field(), Qt::Key_Down);
    QTest::keyClick(&field(), Qt::Key_Down);
    QCOMPARE(list().currentIndex().row(), 3);
    QTest::keyClick(&field(), Qt::Key_Up);
    QCOMPARE(list().currentIndex().row(), 2);
    QCOMPARE(list().selectionModel()->selectedRows().size(), 1);
    QCOMPARE(QApplication::focusWidget(), &field());

    // Typing goes on in the field and narrows the list, highlighting its first food.
    type(field(), QStringLiteral(" thi"));
    QCOMPARE(field().text(), QStringLiteral("chick thi"));
    QCOMPARE(shownNames(list()), QStringList{QStringLiteral("Chicken thigh")});
    QCOMPARE(list().currentIndex().row(), 0);
    // Down at the last row stays there.
    QTest::keyClick(&field(), Qt::Key_Down);
    QCOMPARE(list().currentIndex().row(), 0);

    // A new list starts again from its first food; Up at the first stays there.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&field(), Qt::Key_Backspace);
    QCOMPARE(shownNames(list()).size(), 5);
    QCOMPARE(list().currentIndex().row(), 0);
    QTest::keyClick(&field(), Qt::Key_Up);
    QCOMPARE(list().currentIndex().row(), 0);
    QCOMPARE(list().selectionModel()->selectedRows().size(), 1);
}

void FindFoodWindowTest::choosing_data()
{
    QTest::addColumn<QString>("how");  // "field": `row` Down presses and Enter in the field; "list": a
                                       // click and Enter in the list; "doubleClick"
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("line");

    QTest::newRow("enterInTheFieldOnTheFirst") << QStringLiteral("field") << 0 << 4;
    QTest::newRow("enterInTheFieldOnTheThird") << QStringLiteral("field") << 2 << 6;
    QTest::newRow("enterInTheList") << QStringLiteral("list") << 4 << 2;
    QTest::newRow("doubleClickOnTheSecond") << QStringLiteral("doubleClick") << 1 << 1;
}

void FindFoodWindowTest::choosing()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(int, line);
    open();
    type(field(), QStringLiteral("chick"));
    if (how == QStringLiteral("doubleClick")) {
        QVERIFY(doubleClickRow(list(), row));
    } else if (how == QStringLiteral("list")) {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualRect(list().model()->index(row, 0)).center());
        QCOMPARE(QApplication::focusWidget(), &list());
        QTest::keyClick(&list(), Qt::Key_Return);
    } else {
        for (int i = 0; i < row; ++i) QTest::keyClick(&field(), Qt::Key_Down);
        QTest::keyClick(&field(), Qt::Key_Return);
    }
    QCOMPARE(m_chosen.size(), std::size_t{1});
    QCOMPARE(m_chosen.front(), tableLine(line));
    QVERIFY(!m_window->isVisible());
}

void FindFoodWindowTest::foodsAboveTheBoundCannotBeChosen()
{
    // Chicken roll (12), Chicken breast (26), Chicken thigh (21), Chicken soup (6), Sandwich (24).
    open(std::int16_t{12});
    type(field(), QStringLiteral("chick"));
    const QAbstractItemModel& model = *list().model();
    for (const int row : {1, 2, 4}) {
        QVERIFY(!(model.flags(model.index(row, 0)) & Qt::ItemIsEnabled));
        QCOMPARE(model.index(row, 3).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("More than the remaining balance of 12 grams"));
    }
    // Exactly the bound can be chosen, and shows no reason.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEnabled);
    QVERIFY(model.index(0, 0).data(Qt::ToolTipRole).isNull());
    // A screen reader hears which foods are unavailable, and why.
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list())->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Description),
             QStringLiteral("Unavailable: more than the remaining balance of 12 grams"));
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description), QString());

    // A double-click on a greyed food does nothing.
    QCOMPARE(list().currentIndex().row(), 0);
    QVERIFY(doubleClickRow(list(), 1));
    QVERIFY(m_chosen.empty());
    QVERIFY(m_window->isVisible());
    QCOMPARE(list().currentIndex().row(), 0);
    QTest::mouseClick(&field(), Qt::LeftButton);

    // Down passes over the greyed foods, and stays on the last that can be chosen.
    QTest::keyClick(&field(), Qt::Key_Down);
    QCOMPARE(list().currentIndex().row(), 3);
    QTest::keyClick(&field(), Qt::Key_Down);
    QCOMPARE(list().currentIndex().row(), 3);
    QTest::keyClick(&field(), Qt::Key_Up);
    QCOMPARE(list().currentIndex().row(), 0);
    QTest::keyClick(&field(), Qt::Key_Return);
    QCOMPARE(m_chosen.size(), std::size_t{1});
    QCOMPARE(m_chosen.front(), tableLine(4));
}

void FindFoodWindowTest::escapeCloses()
{
    open();
    type(field(), QStringLiteral("chick"));
    QTest::keyClick(&field(), Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_chosen.empty());
}

void FindFoodWindowTest::tableFaultIsReportedOncePerOpening()
{
    const QString note = QStringLiteral("proteintable.txt, line 3: the record has 4 of its 5 fields.");
    open(std::nullopt, note);
    QTRY_COMPARE(m_reported.size(), std::size_t{1});
    QCOMPARE(m_reported.front().first, note);
    QCOMPARE(m_reported.front().second, QStringLiteral("Data File Error"));
    // Shown again without a new opening, the window does not report again.
    m_window->hide();
    m_window->show();
    type(field(), QStringLiteral("roll"));
    QCoreApplication::processEvents();
    QCOMPARE(m_reported.size(), std::size_t{1});

    // A window without a fault reports nothing.
    m_reported.clear();
    open();
    QCoreApplication::processEvents();
    QVERIFY(m_reported.empty());
}

// Enter in the field chooses the first food that can be chosen, as it is
// highlighted while the user types; with none, it chooses nothing.
void FindFoodWindowTest::enterChoosesTheFirstThatCanBeChosen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("bound");  // -1: no limit
    QTest::addColumn<int>("line");   // of the food chosen, 0 when none
    QTest::addColumn<int>("highlighted");

    QTest::newRow("the first match") << QStringLiteral("chick") << -1 << 4 << 0;
    // Chicken roll 12, breast 26 and thigh 21 greyed; soup has 6.
    QTest::newRow("the first match within the bound") << QStringLiteral("chick") << 6 << 5 << 3;
    QTest::newRow("every match greyed") << QStringLiteral("chick") << 5 << 0 << -1;
    QTest::newRow("no match") << QStringLiteral("zebra") << -1 << 0 << -1;
}

void FindFoodWindowTest::enterChoosesTheFirstThatCanBeChosen()
{
    QFETCH(QString, typed);
    QFETCH(int, bound);
    QFETCH(int, line);
    QFETCH(int, highlighted);
    open(bound < 0 ? std::nullopt : std::optional<std::int16_t>(static_cast<std::int16_t>(bound)));
    type(field(), typed);
    QCOMPARE(list().currentIndex().row(), highlighted);
    QCOMPARE(list().selectionModel()->selectedRows().size(), highlighted < 0 ? 0 : 1);
    QTest::keyClick(&field(), Qt::Key_Return);
    if (line == 0) {
        QVERIFY(m_chosen.empty());
        QVERIFY(m_window->isVisible());
    } else {
        QCOMPARE(m_chosen.size(), std::size_t{1});
        QCOMPARE(m_chosen.front(), tableLine(line));
        QVERIFY(!m_window->isVisible());
    }
}

QTEST_MAIN(FindFoodWindowTest)
#include "find_food_window_test.moc"
