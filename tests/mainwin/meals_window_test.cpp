// The Meals window, as a user drives it: adding a meal to today and taking
// it back, building and changing a meal through its form, and the refusals,
// down to the bytes of the record file and of meals.txt after each step.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "journal/journal.h"
#include "journal_support.h"
#include "mainwin/meals_window.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;
using namespace Qt::StringLiterals;

namespace {

// Today: Pita 6, Egg 12, Milk 8 (newest first), 26 grams of a budget of 700.
const std::string kStart = "#2026-12-22#,700,26,0\r\n3\r\n\"Pita\",6\r\n\"Egg\",12\r\n\"Milk\",8\r\n0\r\n0\r\n0\r\n";
// Breakfast: Egg 12, Rye 5, Milk 8, in the order eaten; Snack: Nuts 7.
const std::string kMeals = "\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n\"Snack\",1\r\n\"Nuts\",7\r\n";

// Replaces what `field` holds by `text`, as typed.
void retype(QLineEdit& field, const QString& text)
{
    // The focus, the select-all and the typing all go through key events, so the field reacts as
    // it does to a user; a plain setText would not emit textEdited.
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    // Backspace clears the old text on its own account: with an empty `text` the next call sends
    // no keys, and what the field held would otherwise stay.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the test of the same name. A test writes its files first, then calls startWith, and only
// after that uses window(), list(), field() and button(), which reach into the open Meals window.
class MealsWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so no files, windows or messages carry over from
    // one case to the next.
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    // Qt Test calls this even when a QVERIFY or QCOMPARE has left the test early, so the windows
    // are gone before the next init.
    void cleanup() { m_fixture.reset(); }

    // Follows one meal through add, undo and redo, then adds a second meal, comparing the whole
    // record file each time. The file's header carries the day's total, so a wrong sum shows there
    // as well as in the label.
    void addMealPutsItsFoodsOnTopAndUndoTakesThemBack()
    {
        // Written before startWith, so the meals are already on disk when the Meals window opens.
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QTreeWidget& meals = list("mealsList");
        // A row reads name, number of foods, grams in all: Breakfast has 3 foods and 12 + 5 + 8 =
        // 25 grams.
        QCOMPARE(rowTexts(meals), (QStringList{QStringLiteral("Breakfast|3|25"), QStringLiteral("Snack|1|7")}));
        // No row was clicked, so this also shows that the first meal is chosen when the window
        // opens.
        QCOMPARE(rowTexts(list("mealFoodsList")),
                 (QStringList{QStringLiteral("Egg|12"), QStringLiteral("Rye|5"), QStringLiteral("Milk|8")}));
        QCOMPARE(window().findChild<QLabel*>(QStringLiteral("mealTotal"))->text(), QStringLiteral("Total: 25 grams"));
        QCOMPARE(meals.accessibleName(), QStringLiteral("Your meals"));

        // Enter on the chosen meal.
        meals.setFocus();
        QTest::keyClick(&meals, Qt::Key_Return);
        // Today's list is newest first while a meal is kept in the order eaten, so Egg, Rye, Milk
        // go on top as Milk, Rye, Egg. The total goes from 26 to 26 + 25 = 51 and the count from 3
        // to 6.
        const std::string withBreakfast =
            "#2026-12-22#,700,51,0\r\n6\r\n\"Milk\",8\r\n\"Rye\",5\r\n\"Egg\",12\r\n\"Pita\",6\r\n\"Egg\",12\r\n"
            "\"Milk\",8\r\n0\r\n0\r\n0\r\n";
        QCOMPARE(m_fixture->recordBytes(), withBreakfast);
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), QStringLiteral("51"));
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Add meal Breakfast"));

        // The menu's keys work in the Meals window: one Ctrl+Z takes the meal back whole.
        QTest::keyClick(&meals, Qt::Key_Z, Qt::ControlModifier);
        // Byte for byte the file of the start: the three foods went in as one step, so a single
        // undo takes out all three and puts the total back to 26.
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblTotal")->text(), QStringLiteral("26"));
        // The meal was the only step to undo; starting on an existing record leaves nothing of its
        // own to take back.
        QVERIFY(!undoAction()->isEnabled());
        // Redo must give the same bytes as the first add, the order of the three foods included.
        QTest::keyClick(&meals, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_fixture->recordBytes(), withBreakfast);

        // The button adds the meal chosen.
        QVERIFY(clickRow(meals, 1));
        QTest::mouseClick(button("addMealButton"), Qt::LeftButton);
        // The first "Milk" in withBreakfast is its first entry, so substr drops the header and the
        // count and keeps all six entries. Nuts goes in front of them: 51 + 7 = 58 grams, 7
        // entries.
        QCOMPARE(m_fixture->recordBytes(), "#2026-12-22#,700,58,0\r\n7\r\n\"Nuts\",7\r\n" +
                                               withBreakfast.substr(withBreakfast.find("\"Milk\",8")));
        // Adding a meal to today only reads the meal; its own file keeps its bytes.
        QCOMPARE(m_fixture->readFile("meals.txt"), kMeals);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // A meal goes in whole or not at all. Two of Breakfast's three foods would fit here, and the
    // unchanged record shows that they were not added.
    void mealThatDoesNotFitAddsNothing()
    {
        // 98 entries of 1 gram: room for 2 more, and Breakfast holds 3.
        std::string record = "#2026-12-22#,700,98,0\r\n98\r\n";
        // 98 entries of 1 gram agree with both the total and the count in the header above, so the
        // record is consistent before the meal is tried.
        for (int i = 0; i < 98; ++i) record += "\"Pea\",1\r\n";
        record += "0\r\n0\r\n0\r\n";
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(record));
        QTest::mouseClick(button("addMealButton"), Qt::LeftButton);
        const QString told = QStringLiteral(
            "The meal Breakfast was not added: the meal's 3 foods do not fit into today's list, which has room for 2 "
            "more of its 100 entries. Nothing was added.");
        // The whole list is compared, so a second message would fail the test too. This refusal
        // carries another title than those of the form, which are headed Meals.
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("Diet Records Update"), true}}));
        QCOMPARE(m_fixture->recordBytes(), record);
        // A refused meal must not leave an empty step behind for undo.
        QVERIFY(!undoAction()->isEnabled());
    }

    // One meal is taken through its whole life by the form: made with one food, given a second,
    // changed, cut back, renamed and deleted. Each step starts from the file and the choice the
    // step before left, so the order of the blocks matters.
    void formBuildsAndChangesAMeal()
    {
        QVERIFY(startWith(kStart));
        // There is no meals.txt yet and so no meal to add.
        QVERIFY(!button("addMealButton")->isEnabled());
        // A food of today picked by its name, a food typed.
        QComboBox& food = *window().findChild<QComboBox*>(QStringLiteral("mealFood"));
        // The box offers today's entries, Pita, Egg and Milk, one item each.
        QCOMPARE(food.count(), 3);
        retype(field("mealName"), QStringLiteral("Snack"));
        retype(*food.lineEdit(), QStringLiteral("Egg"));
        retype(field("mealGrams"), QStringLiteral("12"));
        // A new meal starts with the one food in the form, so name, food and grams must all be
        // filled in before the press.
        QTest::mouseClick(button("newMealButton"), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string("\"Snack\",1\r\n\"Egg\",12\r\n"));
        QCOMPARE(rowTexts(list("mealsList")), QStringList{QStringLiteral("Snack|1|12")});

        // Nuts is not among today's entries, so the box takes free text as well. No meal is
        // clicked before the food is added: the new meal is already the chosen one.
        retype(*food.lineEdit(), QStringLiteral("Nuts"));
        retype(field("mealGrams"), QStringLiteral("7"));
        QTest::mouseClick(button("addFoodButton"), Qt::LeftButton);
        // The food is added at the end, which keeps the order eaten, and the count in the meal's
        // line goes up with it.
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string("\"Snack\",2\r\n\"Egg\",12\r\n\"Nuts\",7\r\n"));

        // Choosing a food puts it in the form; Change Grams takes the grams typed.
        QVERIFY(clickRow(list("mealFoodsList"), 0));
        QCOMPARE(food.currentText(), QStringLiteral("Egg"));
        QCOMPARE(field("mealGrams").text(), QStringLiteral("12"));
        retype(field("mealGrams"), QStringLiteral("20"));
        QTest::mouseClick(button("changeFoodGramsButton"), Qt::LeftButton);
        // Only the grams of the chosen food change; its place in the meal stays.
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string("\"Snack\",2\r\n\"Egg\",20\r\n\"Nuts\",7\r\n"));
        QCOMPARE(window().findChild<QLabel*>(QStringLiteral("mealTotal"))->text(), QStringLiteral("Total: 27 grams"));

        // Delete on a food takes it out of the meal.
        QVERIFY(clickRow(list("mealFoodsList"), 1));
        // The key goes to the foods list, so it takes out Nuts. The same key in the meals list,
        // further down, is about the whole meal.
        QTest::keyClick(&list("mealFoodsList"), Qt::Key_Delete);
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string("\"Snack\",1\r\n\"Egg\",20\r\n"));

        retype(field("mealName"), QStringLiteral("Bite"));
        QTest::mouseClick(button("renameMealButton"), Qt::LeftButton);
        // A rename writes the new name over the old one and leaves the foods alone.
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string("\"Bite\",1\r\n\"Egg\",20\r\n"));
        QCOMPARE(rowTexts(list("mealsList")), QStringList{QStringLiteral("Bite|1|20")});

        // Delete on a meal deletes it, once the user says so.
        QVERIFY(clickRow(list("mealsList"), 0));
        // The answer is arranged before the key press, because the question comes up during the
        // press and is already settled when keyClick returns.
        answerQuestion(Qt::ALT | Qt::Key_D);
        QTest::keyClick(&list("mealsList"), Qt::Key_Delete);
        // Deleting the last meal leaves an empty file in place rather than removing it, so the
        // text and the existence of the file are checked separately.
        QCOMPARE(m_fixture->readFile("meals.txt"), std::string());
        QVERIFY(std::filesystem::exists(m_fixture->folder() / "meals.txt"));
        QCOMPARE(list("mealsList").topLevelItemCount(), 0);
        // Nothing done to meals in this test may touch the day's record.
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // Bad input is refused with the reason; meals.txt and the form stay as they were.
    void badInputIsRefused_data()
    {
        // Each row gives the button to press, the three texts typed and the exact message
        // expected.
        QTest::addColumn<QString>("press");  // the button
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("told");
        const QString saved = QStringLiteral("The meal could not be saved: ");
        const QString renamed = QStringLiteral("The meal could not be renamed: ");
        const QString changed = QStringLiteral("The meal could not be changed: ");
        const QString nothing = QStringLiteral(". Nothing was changed.");
        // Takes plain literals so that a row stays short, and converts them in the order of the
        // columns above; the order must match, since QFETCH finds values by column.
        const auto row = [](const char* name, const char* press, const char* meal, const char* food, const char* grams,
                            const QString& told) {
            QTest::newRow(name) << QString::fromLatin1(press) << QString::fromLatin1(meal) << QString::fromLatin1(food)
                                << QString::fromLatin1(grams) << told;
        };
        // Messages about the meal itself begin with what failed, as in `saved`; those about a
        // single box, such as the food or the grams, go straight to the fault.
        row("new meal, no name", "newMealButton", "", "Tea", "1", saved + u"the meal has no name" + nothing);
        // Names are compared without regard to case: "breakfast" clashes with Breakfast.
        row("new meal, a name taken", "newMealButton", "breakfast", "Tea", "1",
            saved + u"the name \"breakfast\" is already one of your meals" + nothing);
        row("new meal, no food", "newMealButton", "Tea time", "", "1",
            u"Type the name of a food, or pick one of today's entries" + nothing);
        // Food and grams are left empty here, and the complaint is still about the name: renaming
        // does not look at those boxes.
        row("rename to a name taken", "renameMealButton", "BREAKFAST", "", "",
            renamed + u"the name \"BREAKFAST\" is already one of your meals" + nothing);
        // -3 is a whole number but lies outside 0 to 32767; the next row is not a number at all.
        // Both get the same wording with the typed text quoted.
        row("add food, grams below 0", "addFoodButton", "Snack", "Tea", "-3",
            u"\"-3\" is not a whole number of grams from 0 to 32767" + nothing);
        row("add food, no number", "addFoodButton", "Snack", "Tea", "lots",
            u"\"lots\" is not a whole number of grams from 0 to 32767" + nothing);
        // The record file could not carry it: refused, not changed unseen.
        row("add food, a double quote", "addFoodButton", "Snack", "2\" pie", "1",
            u"The food's name cannot hold a double quote or a line break" + nothing);
        row("new meal, a food with a double quote", "newMealButton", "Tea time", "\"Tea\"", "1",
            u"The food's name cannot hold a double quote or a line break" + nothing);
    }

    void badInputIsRefused()
    {
        QFETCH(QString, press);
        QFETCH(QString, name);
        QFETCH(QString, food);
        QFETCH(QString, grams);
        QFETCH(QString, told);
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QComboBox& foodBox = *window().findChild<QComboBox*>(QStringLiteral("mealFood"));
        // Snack is the second meal, not the one chosen at the start, so the checks below would
        // notice a refusal that put the choice back to the first row. The click comes before the
        // typing because choosing a meal or food fills the form.
        QVERIFY(clickRow(list("mealsList"), 1));
        retype(field("mealName"), name);
        retype(*foodBox.lineEdit(), food);
        retype(field("mealGrams"), grams);
        // The QByteArray from toLatin1 lives until the end of this full statement, so the pointer
        // from constData is still valid inside button().
        QTest::mouseClick(button(press.toLatin1().constData()), Qt::LeftButton);

        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("Meals"), true}}));
        QCOMPARE(m_fixture->readFile("meals.txt"), kMeals);
        // All three boxes must hold exactly what was typed, so that the user can correct one of
        // them and try again.
        QCOMPARE(field("mealName").text(), name);
        QCOMPARE(foodBox.currentText(), food);
        QCOMPARE(field("mealGrams").text(), grams);
        QCOMPARE(list("mealsList").currentItem()->text(0), QStringLiteral("Snack"));
        QCOMPARE(m_fixture->recordBytes(), kStart);

        // Put right, the change is made to the meal still chosen.
        retype(*foodBox.lineEdit(), QStringLiteral("Tea"));
        // Only food and grams are put right. The name box may still hold "BREAKFAST" from the row,
        // yet Tea goes to Snack: adding a food follows the chosen meal, not the name typed.
        retype(field("mealGrams"), QStringLiteral("1"));
        QTest::mouseClick(button("addFoodButton"), Qt::LeftButton);
        QCOMPARE(list("mealsList").currentItem()->text(0), QStringLiteral("Snack"));
        QCOMPARE(m_fixture->readFile("meals.txt"),
                 std::string("\"Breakfast\",3\r\n\"Egg\",12\r\n\"Rye\",5\r\n\"Milk\",8\r\n\"Snack\",2\r\n"
                             "\"Nuts\",7\r\n\"Tea\",1\r\n"));
    }

    // One Delete asks first, naming the meal; only Delete deletes it.
    void deletingAMealIsAsked_data()
    {
        // The column's type is QKeyCombination, and a value streamed in must have just that type,
        // so the bare keys below are wrapped. Alt with D is already a combination.
        QTest::addColumn<QKeyCombination>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Escape keeps it") << QKeyCombination(Qt::Key_Escape) << false;
        // Enter gives the same result as Escape, so a user who presses Delete and Enter in a hurry
        // loses nothing.
        QTest::newRow("Enter keeps it") << QKeyCombination(Qt::Key_Return) << false;
        QTest::newRow("Alt+D deletes it") << (Qt::ALT | Qt::Key_D) << true;
    }

    void deletingAMealIsAsked()
    {
        QFETCH(QKeyCombination, answer);
        QFETCH(bool, deleted);
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QTreeWidget& meals = list("mealsList");
        meals.setFocus();
        QString asked;
        QStringList buttons;
        // Arranged before the Delete key; the text and the buttons of the question are in `asked`
        // and `buttons` once the key press returns.
        answerQuestion(answer, &asked, &buttons);
        QTest::keyClick(&meals, Qt::Key_Delete);
        QCOMPARE(asked, u"Delete the meal Breakfast (3 foods, 25 grams)? It cannot be brought back."_s);
        // The order of buttons in a dialog differs between platforms, so the labels are sorted
        // before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"&Cancel"_s, u"&Delete"_s}));
        // Breakfast comes first in the file, so what must be left after its deletion is the text
        // from "Snack" on.
        QCOMPARE(m_fixture->readFile("meals.txt"), deleted ? kMeals.substr(kMeals.find("\"Snack\"")) : kMeals);
        QCOMPARE(rowTexts(meals).size(), deleted ? 1 : 2);
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // Each food of a meal is journaled with its group where the table or the
    // user's own foods name it in one group.
    void addMealJournalsTheGroupsOfItsFoods()
    {
        // Egg is listed twice on purpose, under Dairy and under Meats, so its name alone does not
        // settle a group. Rye is in no table row; only the user's own file names it.
        m_fixture->writeTable(
            {R"("Dairy","Milk",8,"fl oz",8)", R"("Dairy","Egg",1,"large",6)", R"("Meats","Egg",1,"large",6)"});
        m_fixture->writeFile("myfoods.txt", "\"Grains\",\"Rye\",1,\"slice\",5\r\n");
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QTest::mouseClick(button("addMealButton"), Qt::LeftButton);
        QVERIFY(m_fixture->messages.isEmpty());
        // A journal opened apart from the window reads what was really written to the folder.
        Journal reader = openJournal(m_fixture->folder());
        const Expected<std::vector<JournalEntry>> today = reader.readDay(kToday);
        // Three entries of the start and three of Breakfast.
        QVERIFY(today && today->size() == 6);
        QStringList journaled;
        // The newest entries come first, so the first three are the meal's, in the reverse of the
        // order eaten.
        for (std::size_t i = 0; i < 3; ++i) {
            journaled << QString::fromStdString(today->at(i).name + ":" + today->at(i).group);
        }
        // Milk of the table, Rye of the user's own, Egg listed in two groups.
        QCOMPARE(journaled, (QStringList{u"Milk:Dairy"_s, u"Rye:Grains"_s, u"Egg:"_s}));
    }

    // Names read in Windows-1252 keep their bytes through the form.
    void theFormKeepsTheBytesOfNamesAsRead()
    {
        // Byte E9 is the é of Windows-1252 and is not valid UTF-8 before a space, so the file can
        // only be kept as it was if the name is written back in its old bytes.
        const std::string lunch = "\"Caf\xe9 lunch\",";
        m_fixture->writeFile("meals.txt", lunch + "1\r\n\"Cr\xe8me\",10\r\n");
        QVERIFY(startWith(kStart));
        QCOMPARE(field("mealName").text(), QString::fromUtf8("Caf\xc3\xa9 lunch"));
        // The name is left as it is shown. A meal may be given its own name again without being
        // told that it is taken, and the bytes must not turn into UTF-8.
        QTest::mouseClick(button("renameMealButton"), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("meals.txt"), lunch + "1\r\n\"Cr\xe8me\",10\r\n");

        QVERIFY(clickRow(list("mealFoodsList"), 0));
        retype(field("mealGrams"), u"5"_s);
        // The same food may stand in a meal twice; the second is a line of its own and is not
        // summed with the first.
        QTest::mouseClick(button("addFoodButton"), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("meals.txt"), lunch + "2\r\n\"Cr\xe8me\",10\r\n\"Cr\xe8me\",5\r\n");
        QTest::mouseClick(button("addMealButton"), Qt::LeftButton);
        // 10 + 5 grams on top of 26 make 41, and two foods on top of three make 5 entries. The 5
        // gram food is the later one in the meal and so comes first.
        QCOMPARE(m_fixture->recordBytes(), "#2026-12-22#,700,41,0\r\n5\r\n\"Cr\xe8me\",5\r\n\"Cr\xe8me\",10\r\n" +
                                               kStart.substr(kStart.find("\"Pita\"")));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // A meal always keeps at least one food. Snack holds only Nuts, so taking it out is refused;
    // getting rid of the meal is left to Delete on the meal itself.
    void removingTheLastFoodIsRefused()
    {
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QVERIFY(clickRow(list("mealsList"), 1));
        QVERIFY(clickRow(list("mealFoodsList"), 0));
        QTest::mouseClick(button("removeFoodButton"), Qt::LeftButton);
        const QString told =
            QStringLiteral("The meal could not be changed: the meal holds no foods. Nothing was changed.");
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("Meals"), true}}));
        QCOMPARE(m_fixture->readFile("meals.txt"), kMeals);
    }

    // Tab goes round every control, each named for a screen reader.
    void everyControlIsReachedByTab()
    {
        m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        // Tab passes over disabled controls, so a food is chosen first to give the buttons that
        // act on a food something to act on.
        QVERIFY(clickRow(list("mealFoodsList"), 0));
        list("mealsList").setFocus();
        QSet<QString> reached;
        // 20 steps for the 12 controls named below, so the focus has to go round past its start
        // and not stop at the last control.
        for (int i = 0; i < 20; ++i) {
            const QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            // A button is read out by its text, while lists and boxes have none and need an
            // accessible name. On failure the object name tells which control is at fault.
            const auto* pressed = qobject_cast<const QAbstractButton*>(focused);
            QVERIFY2(pressed ? !pressed->text().isEmpty() : !focused->accessibleName().isEmpty(),
                     qPrintable(focused->objectName()));
            reached << focused->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char* name :
             {"mealsList", "addMealButton", "renameMealButton", "deleteMealButton", "mealFoodsList", "mealName",
              "mealFood", "mealGrams", "newMealButton", "addFoodButton", "changeFoodGramsButton", "removeFoodButton"}) {
            QVERIFY2(reached.contains(QString::fromLatin1(name)), name);
        }
        // One window: the key again raises it, and Escape closes it.
        MealsWindow* first = m_fixture->window().mealsWindow();
        // The shortcut goes to the main window, which must hand back the window it already has:
        // the pointer taken before stays the same.
        QTest::keyClick(&m_fixture->window(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_fixture->window().mealsWindow(), first);
        QTest::keyClick(&list("mealsList"), Qt::Key_Escape);
        QTRY_VERIFY(!m_fixture->window().mealsWindow());
    }

    // Each access key reaches its control from the Grams box, with meals and
    // without: a disabled button's key types nothing into the box.
    void accessKeysReachTheirControls_data()
    {
        QTest::addColumn<bool>("withMeals");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reaches");  // the control given the focus, or "" for none
        // The same eight keys run twice, with and without meals. The last four belong to no
        // control that takes the focus, so their rows check only that the Grams box keeps its
        // text.
        for (bool withMeals : {true, false}) {
            const char* kind = withMeals ? "with meals" : "without meals";
            QTest::addRow("%s, Alt+Y", kind) << withMeals << int(Qt::Key_Y) << u"mealsList"_s;
            QTest::addRow("%s, Alt+O", kind) << withMeals << int(Qt::Key_O) << u"mealFoodsList"_s;
            QTest::addRow("%s, Alt+N", kind) << withMeals << int(Qt::Key_N) << u"mealName"_s;
            QTest::addRow("%s, Alt+F", kind) << withMeals << int(Qt::Key_F) << u"mealFood"_s;
            QTest::addRow("%s, Alt+M", kind) << withMeals << int(Qt::Key_M) << QString();
            QTest::addRow("%s, Alt+R", kind) << withMeals << int(Qt::Key_R) << QString();
            QTest::addRow("%s, Alt+D", kind) << withMeals << int(Qt::Key_D) << QString();
            QTest::addRow("%s, Alt+V", kind) << withMeals << int(Qt::Key_V) << QString();
        }
    }

    void accessKeysReachTheirControls()
    {
        QFETCH(bool, withMeals);
        QFETCH(int, key);
        QFETCH(QString, reaches);
        if (withMeals) m_fixture->writeFile("meals.txt", kMeals);
        QVERIFY(startWith(kStart));
        QLineEdit& grams = field("mealGrams");
        // The Grams box has the focus and a known text before the key, so a letter let through by
        // a disabled control would show up as a change of the "7".
        grams.setFocus();
        grams.setText(u"7"_s);
        QTest::keyClick(&grams, static_cast<Qt::Key>(key), Qt::AltModifier);
        // Alt+O chooses a food of the meal, whose grams then show in the box.
        if (key != Qt::Key_O) QCOMPARE(grams.text(), u"7"_s);
        if (!reaches.isEmpty()) {
            // The focus may sit on an inner widget without a name, so the loop climbs to the
            // nearest parent that has one and compares that.
            QWidget* focus = QApplication::focusWidget();
            while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
            QCOMPARE(focus ? focus->objectName() : QString(), reaches);
        }
    }

private:
    // Starts the window on `record` and opens the Meals window by its shortcut.
    bool startWith(const std::string& record)
    {
        // The record must be on disk before start(). False means that the main window or the Meals
        // window did not come up or become active, so callers wrap the call in QVERIFY.
        m_fixture->writeFile("record.dat", record);
        if (!m_fixture->start()) return false;
        QTest::keyClick(&m_fixture->window(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        MealsWindow* meals = m_fixture->window().mealsWindow();
        if (!meals) return false;
        meals->activateWindow();
        // Focus and shortcuts depend on the active window, so the Meals window is made active and
        // waited for before any key is sent.
        QApplication::setActiveWindow(meals);
        return QTest::qWaitForWindowActive(meals);
    }

    // Looked up afresh on each call and not checked for null: use it only after startWith has
    // returned true and while the window is open.
    MealsWindow& window() { return *m_fixture->window().mealsWindow(); }
    QTreeWidget& list(const char* name) { return *findControl<QTreeWidget>(window(), name); }
    QLineEdit& field(const char* name) { return *findControl<QLineEdit>(window(), name); }
    QPushButton* button(const char* name) { return findControl<QPushButton>(window(), name); }
    // The context menu's first entry.
    QAction* undoAction() { return m_fixture->window().findChild<QMenu*>()->actions().at(0); }

    // Owns the folder, the main window and the messages of one test; references taken from the
    // helpers above end with it.
    std::unique_ptr<WindowFixture> m_fixture;
};

// QTEST_MAIN sets up the application object the widgets need and runs the slots. The .moc include
// after it is required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(MealsWindowTest)
#include "meals_window_test.moc"
