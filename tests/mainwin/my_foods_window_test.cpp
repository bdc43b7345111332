// The user's own foods as a user keeps them: the My Foods window's Add,
// Change and Delete, its refusals, and Quick Add's "Keep in My Foods", down
// to the bytes of myfoods.txt and record.dat.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>
#include <QLabel>
#include <memory>
#include <string>

#include "journal/journal.h"
#include "journal_support.h"
#include "mainwin/find_food_window.h"
#include "mainwin/my_foods_window.h"
#include "mainwin/quick_add_dialog.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;
using namespace Qt::StringLiterals;

namespace {

// A line of myfoods.txt reads group, name, serving size, unit, grams: Jerky has 9 grams of protein
// per 1 oz.
const std::string kJerky = "\"Meats\",\"Jerky\",1,\"oz\",9\r\n";
const std::string kSkyr = "\"Dairy\",\"Skyr\",6,\"oz\",19\r\n";
const std::string kStart = recordFile("2026-12-22", "100", "0");
// A Dairy food with a serving of one bowl; tests that need a second food of the user's own write
// it after Jerky, which puts it in the second row of the list.
const std::string kSkyrBowl = "\"Dairy\",\"Skyr bowl\",1,\"bowl\",19\r\n";

// The record file of kStart after one entry of today.
std::string withEntry(const std::string& line, int grams)
{
    // With a single entry the day's total equals that entry's grams, so `grams` must repeat the
    // number at the end of `line`. withEntry("\"Skyr bowl\",38", 38) gives a header with budget
    // 100 and total 38, then a count of 1 and the entry.
    return "#2026-12-22#,100," + std::to_string(grams) + ",0\r\n1\r\n" + line + "\r\n0\r\n0\r\n0\r\n";
}

// The group the journal keeps for today's newest entry.
std::string newestGroup(const std::filesystem::path& folder)
{
    // Opens the journal apart from the window, so the answer comes from what is on disk.
    Journal reader = openJournal(folder);
    const Expected<std::vector<JournalEntry>> today = reader.readDay(kToday);
    // A journal that cannot be read and a day without entries give the same marker. It differs
    // from an empty string, which would mean an entry without a group.
    if (!today || today->empty()) return "(no entry)";
    return today->front().group;
}

// What a food's fields take in a form: each line typed over what it held.
struct Typed {
    // All five are text, the numbers too, so that a test can type something that is no number.
    QString name;
    QString grams;
    QString group;
    QString servingSize;
    QString unit;
};

// Replaces a field's text by key presses, as a user would. It serves both the My Foods window and
// the Quick Add dialog, which share some field names.
void typeOver(QWidget& window, const char* field, const QString& text)
{
    auto* line = window.findChild<QLineEdit*>(QString::fromLatin1(field));
    // A helper outside the test class cannot end the test with QVERIFY, so a misspelt field name
    // stops the run here with its name instead of crashing on a null pointer.
    if (!line) qFatal("no field %s", field);
    line->setFocus();
    line->selectAll();
    // Clears the selected text even when `text` is empty and the next call types nothing; the rows
    // with an empty name or empty grams depend on it.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// The two forms differ in the names of their name and grams fields, which are therefore passed in;
// group, serving size and unit have the same names in both.
void typeFood(QWidget& window, const char* nameField, const char* gramsField, const Typed& food)
{
    typeOver(window, nameField, food.name);
    typeOver(window, gramsField, food.grams);
    auto* group = window.findChild<QComboBox*>(QStringLiteral("foodGroup"));
    group->setFocus();
    // The group is picked by typing its name into the box, so the box's own key handling makes the
    // choice. An empty group would leave the choice as it was.
    QTest::keyClicks(group, food.group);
    typeOver(window, "foodServingSize", food.servingSize);
    typeOver(window, "foodUnit", food.unit);
}

}  // namespace

// Each test starts with a record without entries, Milk as the table's only food and Jerky as the
// user's only one. Tests change the files they need before openMyFoods or start(), since those
// bring up the main window, and then work both windows by key and mouse.
class MyFoodsWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // All three files are written before any window exists. A test may still write its own
        // over them, because the main window is started by the test and not here.
        m_fixture->writeFile("record.dat", kStart);
        m_fixture->writeTable({R"("Dairy","Milk",8,"fl oz",8)"});
        m_fixture->writeFile("myfoods.txt", kJerky);
    }
    void cleanup() { m_fixture.reset(); }

    // Add, Change and Delete one after the other on one open window. Each step relies on the
    // choice the step before left, and each is checked both in the file and in the list.
    void addsChangesAndDeletesFoods()
    {
        MyFoodsWindow& window = openMyFoods();
        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        QCOMPARE(rowTexts(list), QStringList{QStringLiteral("Meats|Jerky|1|oz|9")});

        typeFood(window, "foodName", "foodGrams", {u"Skyr"_s, u"19"_s, u"Dairy"_s, u"6"_s, u"oz"_s});
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addFood")), Qt::LeftButton);
        // A new food goes to the end of the file, and the list shows the foods in the order of the
        // file.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + kSkyr);
        QCOMPARE(rowTexts(list),
                 (QStringList{QStringLiteral("Meats|Jerky|1|oz|9"), QStringLiteral("Dairy|Skyr|6|oz|19")}));

        // Choosing Jerky shows it in the form; Change puts the form's food in its place.
        list.setFocus();
        // Home moves the choice to the first row, Jerky; adding Skyr had moved it away.
        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("foodName"))->text(), QStringLiteral("Jerky"));
        // Only the grams are typed over; the other fields still hold Jerky's values from the
        // choice, and Change writes them all.
        typeOver(window, "foodGrams", QStringLiteral("11"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        // The changed food keeps its place before Skyr.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), "\"Meats\",\"Jerky\",1,\"oz\",11\r\n" + kSkyr);

        // The question is asked during the click below, so its answer has to be arranged first.
        answerQuestion(Qt::ALT | Qt::Key_D);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("deleteFood")), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kSkyr);
        QCOMPARE(rowTexts(list), QStringList{QStringLiteral("Dairy|Skyr|6|oz|19")});
        // The form keeps the deleted food: Add puts it back.
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("deleteFood"))->isEnabled());
        // With nothing chosen after the deletion, the form's text is all that is left of Jerky.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addFood")), Qt::LeftButton);
        // It comes back as a new food, at the end after Skyr, with the 11 grams the form last held
        // and not the 9 of the start.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kSkyr + "\"Meats\",\"Jerky\",1,\"oz\",11\r\n");
        QCOMPARE(m_fixture->messages, QList<Message>{});
        // The user's foods are kept apart from the day's record, which none of these steps may
        // change.
        QCOMPARE(m_fixture->recordBytes(), kStart);
    }

    void refusesBadInputAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("serving");
        QTest::addColumn<QString>("told");
        const QString nothing = QStringLiteral(". Nothing was changed.");
        // The typed text goes into the message as it stands, even when it is empty. The return
        // type is spelled out so that the result is a QString whether or not the project lets +
        // build a lazy string expression over temporaries.
        const auto grams = [&nothing](const char* typed) -> QString {
            return QStringLiteral("\"%1\" is not a whole number of protein grams from 0 to 2001")
                       .arg(QString::fromLatin1(typed)) +
                   nothing;
        };
        const auto serving = [&nothing](const char* typed) -> QString {
            return QStringLiteral("\"%1\" is not a whole number for the serving size from 1 to 32767")
                       .arg(QString::fromLatin1(typed)) +
                   nothing;
        };
        QTest::newRow("empty name") << QString() << QStringLiteral("5") << QStringLiteral("1")
                                    << QStringLiteral("The food has no name. Nothing was changed.");
        // Differs from Jerky only in case, and that is enough for the name to count as taken.
        QTest::newRow("a name already one of the user's")
            << QStringLiteral("jerky") << QStringLiteral("9") << QStringLiteral("1")
            << QStringLiteral("The name \"jerky\" is already one of your foods. Nothing was changed.");
        // -1 and 2002 lie just outside 0 to 2001. The others are not whole numbers as written: a
        // point, a comma and an exponent are all refused, so 1e3 does not pass as 1000. Biltong is
        // a new name, which leaves the grams as the only fault.
        for (const char* typed : {"2.5", "", "1e3", "5,5", "-1", "2002"}) {
            QTest::addRow("grams \"%s\"", typed)
                << QStringLiteral("Biltong") << QString::fromLatin1(typed) << QStringLiteral("1") << grams(typed);
        }
        // A serving size starts at 1, so 0 is refused here although it is valid for grams; 32768
        // is one above the upper limit.
        for (const char* typed : {"0", "", "1.5", "32768"}) {
            QTest::addRow("serving size \"%s\"", typed)
                << QStringLiteral("Biltong") << QStringLiteral("9") << QString::fromLatin1(typed) << serving(typed);
        }
    }

    void refusesBadInputAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, grams);
        QFETCH(QString, serving);
        QFETCH(QString, told);
        MyFoodsWindow& window = openMyFoods();
        // The group and the unit are good in every row, so the message can only be about the name,
        // the grams or the serving size.
        typeFood(window, "foodName", "foodGrams", {name, grams, u"Meats"_s, serving, u"oz"_s});
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addFood")), Qt::LeftButton);
        // One message, with the exact text: a refusal is told once and names what was typed.
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("My Foods"), true}}));
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky);
        // The list is checked as well as the file, so a food that was shown but not saved would be
        // noticed.
        QCOMPARE(window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"))->topLevelItemCount(), 1);
        // What was typed stays, to be put right.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("foodName"))->text(), name);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("foodGrams"))->text(), grams);
    }

    // A hand edit of myfoods.txt made while Veltrano runs is read again at
    // the next change, which is not made over it.
    void handEditIsReadAgainAndNotWrittenOver()
    {
        MyFoodsWindow& window = openMyFoods();
        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        // Written after the window has read the file, so what is on disk now holds a food the
        // window does not know of yet.
        m_fixture->writeFile("myfoods.txt", kJerky + kSkyr);

        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        typeOver(window, "foodGrams", QStringLiteral("11"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        // The 11 grams were not written: the hand-added Skyr would have been lost if the window
        // had saved its own older list.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + kSkyr);
        // The refusal has also refreshed the list, which now shows Skyr and still the 9 grams of
        // the file for Jerky.
        QCOMPARE(rowTexts(list),
                 (QStringList{QStringLiteral("Meats|Jerky|1|oz|9"), QStringLiteral("Dairy|Skyr|6|oz|19")}));
        // The message names the full path, which lies in the fixture's folder and so is put
        // together here.
        const QString file = QString::fromStdString((m_fixture->folder() / "myfoods.txt").string());
        QCOMPARE(m_fixture->messages,
                 (QList<Message>{{u"The file of your foods "_s + file +
                                      u" was changed on disk since Veltrano last read or wrote it, so it was read "
                                      "again and is shown as it is now. Nothing was changed."_s,
                                  QStringLiteral("My Foods"), true}}));

        // The change made again is made on the file as it is now.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("myfoods.txt"), "\"Meats\",\"Jerky\",1,\"oz\",11\r\n" + kSkyr);
    }

    void refusesTheNameOfATableFoodOfItsGroup()
    {
        MyFoodsWindow& window = openMyFoods();
        // Compared with the table's Milk without regard to case, within the group Dairy. This is a
        // check of its own beside the one against the user's other foods, and its message names
        // the group.
        typeFood(window, "foodName", "foodGrams", {u"milk"_s, u"8"_s, u"Dairy"_s, u"8"_s, u"fl oz"_s});
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addFood")), Qt::LeftButton);
        QCOMPARE(m_fixture->messages,
                 (QList<Message>{
                     {QStringLiteral("The name \"milk\" is already a food of the table in Dairy. Nothing was changed."),
                      QStringLiteral("My Foods"), true}}));
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky);
    }

    // Quick Add writes to two files here, the food to myfoods.txt and the entry to record.dat. The
    // My Foods window is not opened at any point, so keeping a food does not depend on it.
    void quickAddKeepsTheFoodAndAddsTheEntry()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& main = m_fixture->window();
        QTest::keyClick(&main, Qt::Key_J, Qt::ControlModifier);
        // A QPointer turns null when the dialog is destroyed, which is how the end of the dialog
        // is seen below.
        QPointer<QuickAddDialog> dialog = main.quickAddDialog();
        QVERIFY(dialog);
        auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("quickAddKeep"));
        auto* unit = dialog->findChild<QLineEdit*>(QStringLiteral("foodUnit"));
        QTRY_VERIFY(dialog->isVisible());
        // The fields that only a kept food needs stay hidden until the box is ticked, so the
        // dialog is short for a plain entry.
        QVERIFY(!unit->isVisible());
        keep->setFocus();
        QTest::keyClick(keep, Qt::Key_Space);
        QVERIFY(keep->isChecked());
        QVERIFY(unit->isVisible());
        // Must follow the tick: a hidden field cannot take the focus that typeOver gives it.
        typeFood(*dialog, "quickAddName", "quickAddGrams", {u"Skyr"_s, u"19"_s, u"Dairy"_s, u"6"_s, u"oz"_s});
        QTest::keyClick(unit, Qt::Key_Return);
        // The dialog may be destroyed a little after the key press, so this waits for it instead
        // of checking at once.
        QTRY_VERIFY(!dialog);

        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + kSkyr);
        // The entry carries the name and the 19 grams; group, serving size and unit go to
        // myfoods.txt alone.
        QCOMPARE(m_fixture->recordBytes(), std::string("#2026-12-22#,100,19,0\r\n1\r\n\"Skyr\",19\r\n0\r\n0\r\n0\r\n"));
        QCOMPARE(m_fixture->messages, QList<Message>{});
        // The entry is journaled with the group of the food kept.
        QCOMPARE(newestGroup(m_fixture->folder()), std::string("Dairy"));
    }

    // A food of the user's own chosen in the main window and then changed in
    // My Foods: Add writes it as it now is, or nothing once it is deleted.
    void theChoiceFollowsAChangeOfItsFood_data()
    {
        // One table for both ways of choosing a food and for all outcomes: the first three columns
        // are what is typed in My Foods, the others what the main window, the record and the
        // journal must then show.
        QTest::addColumn<QString>("name");  // empty: the food is deleted
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("shown");       // the grams the main window shows, or empty when dropped
        QTest::addColumn<std::string>("record");  // record.dat after Alt+A
        QTest::addColumn<std::string>("journaled");
        QTest::addColumn<bool>("byFindFood");  // chosen by Find Food rather than by the lists
        // The new name has a comma in it, so the quotes around a name in the record file must hold
        // it together as one field.
        const std::string renamed = withEntry("\"Skyr bowl, large\",30", 30);
        QTest::newRow("renamed and heavier")
            << u"Skyr bowl, large"_s << u"30"_s << u"Dairy"_s << u"30"_s << renamed << std::string("Dairy") << false;
        QTest::newRow("renamed and heavier, chosen by Find Food")
            << u"Skyr bowl, large"_s << u"30"_s << u"Dairy"_s << u"30"_s << renamed << std::string("Dairy") << true;
        // Name and grams stay the same here, so the record alone could not show the change; the
        // journal's group does.
        QTest::newRow("moved to another group") << u"Skyr bowl"_s << u"19"_s << u"Meats"_s << u"19"_s
                                                << withEntry("\"Skyr bowl\",19", 19) << std::string("Meats") << false;
        // No entry is written at all: the record stays that of the start, and the journal has
        // nothing for today.
        QTest::newRow("deleted") << QString() << QString() << QString() << QString() << kStart
                                 << std::string("(no entry)") << false;
    }

    void theChoiceFollowsAChangeOfItsFood()
    {
        QFETCH(QString, name);
        QFETCH(QString, grams);
        QFETCH(QString, group);
        QFETCH(QString, shown);
        QFETCH(std::string, record);
        QFETCH(std::string, journaled);
        QFETCH(bool, byFindFood);
        // Jerky stays in the first row and Skyr bowl goes to the second, which the Home and Down
        // keys below rely on.
        m_fixture->writeFile("myfoods.txt", kJerky + kSkyrBowl);
        MyFoodsWindow& window = openMyFoods();
        frmVeltrano& main = m_fixture->window();
        auto& groups = *findControl<ListBox>(main, "lstFoodGroup");
        auto& items = *findControl<ListBox>(main, "lstFoodItem");
        if (byFindFood) {
            // My Foods was opened last, so the main window is made active again before its
            // shortcut is sent.
            QApplication::setActiveWindow(&main);
            QVERIFY(QTest::qWaitForWindowActive(&main));
            QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
            QPointer<FindFoodWindow> found = main.findFoodWindow();
            QVERIFY(found);
            // The search field can only be typed into as a user would once its window is active,
            // so the test waits for that.
            QTRY_COMPARE(QApplication::activeWindow(), found.data());
            auto* search = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
            QTest::keyClicks(search, u"skyr"_s);
            // Skyr bowl is the only food here with "skyr" in its name, so Enter can only take that
            // one.
            QTest::keyClick(search, Qt::Key_Down);
            QTest::keyClick(search, Qt::Key_Return);
            QTRY_VERIFY(!found);
        } else {
            // The row is found by the group's text, so the test does not depend on where Dairy
            // stands in the list.
            QVERIFY(clickRow(groups, static_cast<int>(entriesOf(groups).indexOf(u"Dairy"_s))));
            // Row 1, because the table's Milk comes first and the user's own food after it.
            QVERIFY(clickRow(items, 1));
        }
        // From here on both ways must have led to the same state: Dairy open, Skyr bowl chosen, 19
        // grams shown.
        QCOMPARE(entriesOf(items), (QStringList{u"Milk"_s, u"Skyr bowl"_s}));
        QCOMPARE(items.selectedIndex(), 1);
        QCOMPARE(findControl<QLabel>(main, "lblValue")->text(), u"19"_s);

        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        // Skyr bowl is the second food in myfoods.txt; its name in the form is checked before
        // anything is changed.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("foodName"))->text(), u"Skyr bowl"_s);
        if (name.isEmpty()) {
            answerQuestion(Qt::ALT | Qt::Key_D);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("deleteFood")), Qt::LeftButton);
            QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky);
        } else {
            // Serving size and unit are typed as they already were, so only the name, grams and
            // group of the row differ.
            typeFood(window, "foodName", "foodGrams", {name, grams, group, u"1"_s, u"bowl"_s});
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        }
        QCOMPARE(m_fixture->messages, QList<Message>{});

        auto& add = *findControl<QPushButton>(main, "cmdCalc");
        // An empty `shown` stands for a choice that was dropped; otherwise the main window must
        // still have a food ready to add.
        if (shown.isEmpty()) {
            // Dropped: the window is back at the choice of a group.
            QVERIFY(add.isHidden());
            QVERIFY(items.isHidden());
            QCOMPARE(findControl<QLabel>(main, "lblSelect")->text(), u"Select Food Group"_s);
        } else {
            QVERIFY(!add.isHidden());
            // For the moved food this asks for Meats: the main window's choice of a group goes
            // along with the food.
            QCOMPARE(entriesOf(groups).at(groups.selectedIndex()), group);
            QCOMPARE(items.entry(items.selectedIndex()), name.toStdString());
            QCOMPARE(findControl<QLabel>(main, "lblValue")->text(), shown);
        }
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget* focus = QApplication::focusWidget();
        // The key goes to whatever has the focus, or to the window when nothing has. After a
        // deletion the Add button is hidden and Alt+A must do nothing; in the other rows it adds
        // the changed food.
        QTest::keyClick(focus ? focus : &main, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(add.isHidden());
        // This is the point of the test: the entry is written from the food as it is now and not
        // from a copy made when it was chosen.
        QCOMPARE(m_fixture->recordBytes(), record);
        QCOMPARE(newestGroup(m_fixture->folder()), journaled);
    }

    // A Find Food window left open follows the user's foods as they change:
    // the typed words are searched again, the highlighted food kept where it
    // is still found.
    void findFoodFollowsMyFoods_data()
    {
        // The first column picks the branch of the test; the others are the results in order and
        // the one that is highlighted afterwards.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("a food added") << u"add"_s << QStringList{u"Skyr"_s, u"Skyr bowl"_s, u"Skyr cup"_s}
                                      << u"Skyr bowl"_s;
        // Jerky did not match before and does under its new name, so the words have to be searched
        // again over all foods and not only over the old results.
        QTest::newRow("another food renamed into the words")
            << u"change"_s << QStringList{u"Skyr"_s, u"Skyr bowl"_s, u"Skyr jerky"_s} << u"Skyr bowl"_s;
        // With its food gone the highlight moves to what is left, the table's Skyr.
        QTest::newRow("the highlighted food deleted") << u"delete"_s << QStringList{u"Skyr"_s} << u"Skyr"_s;
    }

    void findFoodFollowsMyFoods()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        QFETCH(QString, highlighted);
        // Takes the place of the table from init and adds a Skyr to it, so a search for "skyr"
        // finds a food of the table and one of the user's own.
        m_fixture->writeTable({R"("Dairy","Milk",8,"fl oz",8)", R"("Dairy","Skyr",6,"oz",19)"});
        m_fixture->writeFile("myfoods.txt", kJerky + kSkyrBowl);
        MyFoodsWindow& window = openMyFoods();
        frmVeltrano& main = m_fixture->window();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        QPointer<FindFoodWindow> found = main.findFoodWindow();
        QVERIFY(found);
        QTRY_COMPARE(QApplication::activeWindow(), found.data());
        auto* search = found->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QTest::keyClicks(search, u"skyr"_s);
        // The first result is highlighted by the search; Down moves to the second, Skyr bowl, so
        // that a later jump back to the first row would be noticed.
        QTest::keyClick(search, Qt::Key_Down);
        const auto& results = *found->findChild<QTableView*>(QStringLiteral("resultList"));
        // Reads the rows from the model at each call, so the same lambda serves before and after
        // the change.
        const auto names = [&results] {
            QStringList shown;
            for (int row = 0; row < results.model()->rowCount(); ++row)
                shown << results.model()->index(row, 0).data().toString();
            return shown;
        };
        QCOMPARE(names(), (QStringList{u"Skyr"_s, u"Skyr bowl"_s}));
        QCOMPARE(results.currentIndex().data().toString(), u"Skyr bowl"_s);

        // Leaving the Find Food window for My Foods must not close it; the rest of the test works
        // on it again.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        if (change == u"add"_s) {
            // Jerky is still chosen while this is typed over the form; Add makes a new food all
            // the same and leaves Jerky in place.
            typeFood(window, "foodName", "foodGrams", {u"Skyr cup"_s, u"20"_s, u"Dairy"_s, u"1"_s, u"cup"_s});
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addFood")), Qt::LeftButton);
        } else if (change == u"change"_s) {
            // Only the name changes, so the food stays in Meats and is found there by its words.
            typeOver(window, "foodName", u"Skyr jerky"_s);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        } else {
            // From Jerky to Skyr bowl, the very food that is highlighted in the other window.
            QTest::keyClick(&list, Qt::Key_Down);
            answerQuestion(Qt::ALT | Qt::Key_D);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("deleteFood")), Qt::LeftButton);
        }
        QCOMPARE(m_fixture->messages, QList<Message>{});
        QVERIFY(found);
        // The words must still be there, since the new results come from them and not from a new
        // search by the user.
        QCOMPARE(search->text(), u"skyr"_s);
        QCOMPARE(names(), listed);
        QCOMPARE(results.currentIndex().data().toString(), highlighted);
        // Enter adds the highlighted food as the window shows it.
        QApplication::setActiveWindow(found);
        QVERIFY(QTest::qWaitForWindowActive(found));
        // The highlighted row is taken without any new typing, so it must stand for a food that
        // still exists after the change.
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_VERIFY(!found);
        // In the row of the deleted food this is the table's Skyr, which shows that the highlight
        // moved for real and not just on screen.
        QCOMPARE(findControl<ListBox>(main, "lstFoodItem")
                     ->entry(findControl<ListBox>(main, "lstFoodItem")->selectedIndex()),
                 highlighted.toStdString());
    }

    // A change of another food leaves the chosen one chosen, its servings as chosen.
    void aChangeOfAnotherFoodKeepsTheChoice()
    {
        // The food chosen in the main window is Skyr bowl and the one changed is Jerky, which
        // stands before it in myfoods.txt and in another group.
        m_fixture->writeFile("myfoods.txt", kJerky + kSkyrBowl);
        MyFoodsWindow& window = openMyFoods();
        frmVeltrano& main = m_fixture->window();
        auto& groups = *findControl<ListBox>(main, "lstFoodGroup");
        auto& items = *findControl<ListBox>(main, "lstFoodItem");
        QVERIFY(clickRow(groups, static_cast<int>(entriesOf(groups).indexOf(u"Dairy"_s))));
        QVERIFY(clickRow(items, 1));
        QTest::mouseClick(findControl<QPushButton>(main, "cmdMulti"), Qt::LeftButton);
        auto& factors = *findControl<ListBox>(main, "lstMulti");
        // The second factor doubles the serving, as the 38 grams written below show.
        QVERIFY(clickRow(factors, 1));

        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        list.setFocus();
        // Jerky, the first row; the choice in the main window is not touched by choosing a row
        // here.
        QTest::keyClick(&list, Qt::Key_Home);
        typeOver(window, "foodGrams", u"12"_s);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        QCOMPARE(m_fixture->readFile("myfoods.txt"), "\"Meats\",\"Jerky\",1,\"oz\",12\r\n" + kSkyrBowl);

        QCOMPARE(items.entry(items.selectedIndex()), std::string("Skyr bowl"));
        QTest::mouseClick(findControl<QPushButton>(main, "cmdCalc"), Qt::LeftButton);
        // 2 times 19 grams is 38. Had the change of Jerky reset the servings, the entry would read
        // 19.
        QCOMPARE(m_fixture->recordBytes(), withEntry("\"Skyr bowl\",38", 38));
        QCOMPARE(m_fixture->messages, QList<Message>{});
    }

    // Delete asks first, naming the food; only Delete deletes it.
    void deletingAFoodIsAsked_data()
    {
        // Streamed values must have exactly the column's type, so the single keys are wrapped in
        // QKeyCombination below.
        QTest::addColumn<QKeyCombination>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Escape keeps it") << QKeyCombination(Qt::Key_Escape) << false;
        // Enter does not delete, so the question cannot be confirmed by a key pressed out of
        // habit.
        QTest::newRow("Enter keeps it") << QKeyCombination(Qt::Key_Return) << false;
        QTest::newRow("Alt+D deletes it") << (Qt::ALT | Qt::Key_D) << true;
    }

    void deletingAFoodIsAsked()
    {
        QFETCH(QKeyCombination, answer);
        QFETCH(bool, deleted);
        MyFoodsWindow& window = openMyFoods();
        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        QString asked;
        QStringList buttons;
        // Both out parameters are filled while the click below runs, so they may be read right
        // after it.
        answerQuestion(answer, &asked, &buttons);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("deleteFood")), Qt::LeftButton);
        QCOMPARE(asked, u"Delete Jerky from your own foods? It cannot be brought back."_s);
        // Platforms order dialog buttons differently; sorting makes the comparison independent of
        // that.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"&Cancel"_s, u"&Delete"_s}));
        // Jerky is the only food in the file, so deleting it leaves no text at all.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), deleted ? std::string() : kJerky);
        QCOMPARE(list.topLevelItemCount(), deleted ? 0 : 1);
        QCOMPARE(m_fixture->messages, QList<Message>{});
    }

    // A food read in Windows-1252 keeps its bytes through a change of its
    // grams, in myfoods.txt and in the entries added of it.
    void aChangeKeepsTheBytesOfANameAsRead()
    {
        // The literal is cut after \xee because the next letter, c, is a hexadecimal digit and
        // would be read as part of the escape. The string ends before the grams, so that 3 and
        // later 4 can be put after it.
        const std::string creme =
            "\"Dairy\",\"Cr\xe8me fra\xee"
            "che\",2,\"cuill\xe8res\",";
        m_fixture->writeFile("myfoods.txt", creme + "3\r\n");
        MyFoodsWindow& window = openMyFoods();
        auto& list = *window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList"));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        // The unit is shown decoded, è as the two UTF-8 bytes C3 A8 of the expected text, though
        // the file holds the single byte E8.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("foodUnit"))->text(),
                 QString::fromUtf8("cuill\xc3\xa8res"));
        typeOver(window, "foodGrams", u"4"_s);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("changeFood")), Qt::LeftButton);
        // Three texts with accented or plain letters are written back as read, and only the number
        // at the end differs.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), creme + "4\r\n");
        QCOMPARE(m_fixture->messages, QList<Message>{});

        frmVeltrano& main = m_fixture->window();
        auto& groups = *findControl<ListBox>(main, "lstFoodGroup");
        QVERIFY(clickRow(groups, static_cast<int>(entriesOf(groups).indexOf(u"Dairy"_s))));
        // Again the second food of Dairy, after the table's Milk.
        QVERIFY(clickRow(*findControl<ListBox>(main, "lstFoodItem"), 1));
        QTest::mouseClick(findControl<QPushButton>(main, "cmdCalc"), Qt::LeftButton);
        // The same bytes reach the record, by way of the main window. The cut after \xee has the
        // same reason as above.
        QCOMPARE(m_fixture->recordBytes(), withEntry("\"Cr\xe8me fra\xee"
                                                     "che\",4",
                                                     4));
    }

    // A food Quick Add is to keep is refused with the range of the field at fault.
    void quickAddKeepsNothingItRefuses_data()
    {
        // Every row expects an exact message and its title, and names the one field the user has
        // to correct.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("serving");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("putRight");  // the field given the focus, its text selected
        // The title and the ending tell two kinds of refusal apart: those about a food to be kept
        // are headed My Foods and end in "Nothing was changed", while those about the numbers
        // typed are headed Quick Add and end in "Nothing was added".
        QTest::newRow("a name already one of the user's")
            << u"Jerky"_s << u"9"_s << u"1"_s << u"oz"_s
            << u"The name \"Jerky\" is already one of your foods. Nothing was changed."_s << u"My Foods"_s
            << u"quickAddName"_s;
        // Text fields stand between double quotes in myfoods.txt, so a unit with a quote in it
        // would break its line.
        QTest::newRow("a unit with a double quote")
            << u"Biltong"_s << u"9"_s << u"1"_s << u"2\" strip"_s
            << u"The unit cannot hold a double quote or a line break. Nothing was changed."_s << u"My Foods"_s
            << u"foodUnit"_s;
        QTest::newRow("grams below 0") << u"Biltong"_s << u"-1"_s << u"1"_s << u"oz"_s
                                       << u"\"-1\" is not a whole number of grams from 0 to 2001. Nothing was added."_s
                                       << u"Quick Add"_s << u"quickAddGrams"_s;
        // 2001 is the highest number of grams taken here, so 2002 is the first one refused.
        QTest::newRow("grams above 2001")
            << u"Biltong"_s << u"2002"_s << u"1"_s << u"oz"_s
            << u"\"2002\" is not a whole number of grams from 0 to 2001. Nothing was added."_s << u"Quick Add"_s
            << u"quickAddGrams"_s;
        QTest::newRow("a serving size of 0")
            << u"Biltong"_s << u"9"_s << u"0"_s << u"oz"_s
            << u"\"0\" is not a whole number for the serving size from 1 to 32767. Nothing was added."_s
            << u"Quick Add"_s << u"foodServingSize"_s;
    }

    void quickAddKeepsNothingItRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, grams);
        QFETCH(QString, serving);
        QFETCH(QString, unit);
        QFETCH(QString, told);
        QFETCH(QString, title);
        QFETCH(QString, putRight);
        QVERIFY(m_fixture->start());
        frmVeltrano& main = m_fixture->window();
        QTest::keyClick(&main, Qt::Key_J, Qt::ControlModifier);
        QPointer<QuickAddDialog> dialog = main.quickAddDialog();
        QVERIFY(dialog);
        // Set directly and not by a key press; that the box works by keyboard is shown in
        // quickAddKeepsTheFoodAndAddsTheEntry.
        dialog->findChild<QCheckBox*>(QStringLiteral("quickAddKeep"))->setChecked(true);
        typeFood(*dialog, "quickAddName", "quickAddGrams", {name, grams, u"Meats"_s, serving, unit});
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("foodUnit")), Qt::Key_Return);
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, title, true}}));
        // The dialog must survive the refusal; the QPointer is tested first, since it would be
        // null if the dialog had been destroyed.
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky);
        // When the food cannot be kept, the entry is not added either: both files stay as they
        // were.
        QCOMPARE(m_fixture->recordBytes(), kStart);
        auto* field = dialog->findChild<QLineEdit*>(putRight);
        // Asks the dialog for its own focus widget, which holds even when the dialog is not the
        // active window.
        QCOMPARE(dialog->focusWidget(), field);
        // With the whole text selected, the next key typed replaces it.
        QCOMPARE(field->selectedText(), field->text());
    }

    // Enter in any field of the form presses Add, or Change while a food is chosen.
    void enterInTheFormPressesAddOrChange()
    {
        // No food is chosen when the window opens, so the first Enter adds. The food added becomes
        // the chosen one, and from then on Enter changes it.
        MyFoodsWindow& window = openMyFoods();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typeFood(window, "foodName", "foodGrams", {u"Skyr"_s, u"19"_s, u"Dairy"_s, u"6"_s, u"oz"_s});
        QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("foodUnit")), Qt::Key_Return);
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + kSkyr);
        QCOMPARE(m_fixture->messages, QList<Message>{});

        // Skyr is chosen now: Enter in the grams and in the group box changes it.
        typeOver(window, "foodGrams", u"20"_s);
        // Key_Enter is the key of the number pad and Key_Return the main one; the test uses each
        // of them once or more, as both must work.
        QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("foodGrams")), Qt::Key_Enter);
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + "\"Dairy\",\"Skyr\",6,\"oz\",20\r\n");
        auto* group = window.findChild<QComboBox*>(QStringLiteral("foodGroup"));
        group->setFocus();
        // End goes to the last group in the box, Vegetables.
        QTest::keyClick(group, Qt::Key_End);
        QTest::keyClick(group, Qt::Key_Return);
        // Skyr is changed in place both times: there is still one line for it, now with the new
        // group and the 20 grams set before.
        QCOMPARE(m_fixture->readFile("myfoods.txt"), kJerky + "\"Vegetables\",\"Skyr\",6,\"oz\",20\r\n");
        QCOMPARE(m_fixture->messages, QList<Message>{});
    }

    // A screen reader hears a row by its food first, and the group box as "Group" with its choice.
    void rowsAndTheGroupBoxReadByWhatTheyAre()
    {
        // The checks go through Qt's accessibility interfaces, the same ones a screen reader is
        // served from.
        MyFoodsWindow& window = openMyFoods();
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(window.findChild<QTreeWidget*>(QStringLiteral("myFoodsList")));
        QVERIFY(list && list->tableInterface());
        // The first cell shows the group, Meats, yet its accessible name gives the whole row and
        // begins with the food, so a listener need not go through the columns.
        QAccessibleInterface* first = list->tableInterface()->cellAt(0, 0);
        QVERIFY(first);
        QCOMPARE(first->text(QAccessible::Name), u"Jerky, 9 grams per 1 oz, Meats"_s);
        auto* group = window.findChild<QComboBox*>(QStringLiteral("foodGroup"));
        group->setCurrentText(u"Breads"_s);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(group);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        // The name stays "Group" whatever is chosen; the choice is given as the value and again at
        // the start of the description.
        QCOMPARE(box->text(QAccessible::Name), u"Group"_s);
        QCOMPARE(box->text(QAccessible::Value), u"Breads"_s);
        QCOMPARE(box->text(QAccessible::Description), u"Breads: the food's group, one of six"_s);
    }

private:
    // Starts the main window and opens My Foods from the menu. It calls start() itself, so a test
    // uses either this or start(), once, after its files are written.
    MyFoodsWindow& openMyFoods()
    {
        // The function returns a reference and has no way to report failure, so a missing window
        // or menu entry ends the run with a message.
        if (!m_fixture->start()) qFatal("the main window did not start");
        // Found by its text as written in the menu, with the & of the access key and the three
        // dots; a new wording there has to be followed here.
        QAction* entry = menuEntry(m_fixture->window(), QStringLiteral("&My Foods..."));
        if (!entry) qFatal("no My Foods entry");
        entry->trigger();
        MyFoodsWindow* window = m_fixture->window().myFoodsWindow();
        if (!window) qFatal("no My Foods window");
        return *window;
    }

    // One fixture per test and data row, made in init; the reference openMyFoods returns is good
    // only while it and the window live.
    std::unique_ptr<WindowFixture> m_fixture;
};

// Supplies main() with the application object that widgets need. The .moc file is included because
// the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(MyFoodsWindowTest)
#include "my_foods_window_test.moc"
