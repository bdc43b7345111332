// The main window by keyboard and screen reader: the focus round the window,
// the lists' first entries, the tooltips and the names a screen reader reads,
// and the window's fixed size and colours.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "ui/list_box.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Two groups of twelve foods each, so that an item list scrolls; the first
// Breads rows have a name too long for the list and a single gram.
std::string tableText()
{
    std::string table =
        "\"Breads\",\"Rye bread, dark\",1,\"slice\",3\r\n"
        "\"Breads\",\"Toast\",2,\"slice\",1\r\n";
    for (int i = 3; i <= 12; ++i) table += "\"Breads\",\"Bread " + std::to_string(i) + "\",1,\"slice\",2\r\n";
    for (int i = 1; i <= 12; ++i) table += "\"Fruits\",\"Fruit " + std::to_string(i) + "\",1,\"cup\",1\r\n";
    return table;
}

QStringList names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names) list.append(QString::fromLatin1(name));
    return list;
}

QString nameOf(QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("(none)"); }

QString focusName() { return nameOf(QApplication::focusWidget()); }

void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

}  // namespace

class KeyboardAccessTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture.emplace();
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "20"));
        m_fixture->writeFile("proteintable.txt", tableText());
    }
    void cleanup() { m_fixture.reset(); }

    // From a start reached by keyboard alone, each press of the key moves the
    // focus on; the last stop is the first control again.
    void focusGoesRoundTheWindow_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("stops");

        QTest::newRow("at start, Tab") << "budget" << Qt::Key_Tab
                                       << names({"lstFoodGroup", "cmdLimit", "cmd3Day", "cmdPrint", "cmdExit",
                                                 "txtBudget"});
        QTest::newRow("at start, Shift+Tab")
            << "budget" << Qt::Key_Backtab
            << names({"cmdExit", "cmdPrint", "cmd3Day", "cmdLimit", "lstFoodGroup", "txtBudget"});
        QTest::newRow("group chosen, Tab")
            << "group" << Qt::Key_Tab
            << names({"lstFoodItem", "cmdClear", "cmdLimit", "cmd3Day", "cmdExit", "txtBudget"});
        // Leaving the budget box drops the food list, and Print is back.
        QTest::newRow("group chosen, Shift+Tab")
            << "group" << Qt::Key_Backtab
            << names({"txtBudget", "cmdExit", "cmdPrint", "cmd3Day", "cmdLimit", "lstFoodGroup"});
        QTest::newRow("food chosen, Tab")
            << "food" << Qt::Key_Tab
            << names({"cmdClear", "cmdMulti", "cmdPortion", "cmdLimit", "cmd3Day", "cmdCalc", "cmdExit", "txtBudget"});
    }

    void focusGoesRoundTheWindow()
    {
        QFETCH(QString, start);
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, stops);
        QVERIFY(m_fixture->start());
        QCOMPARE(focusName(), QStringLiteral("txtBudget"));
        if (start != QStringLiteral("budget")) {
            press(Qt::Key_Tab);
            press(Qt::Key_Down);
            QCOMPARE(label("lblSelect")->text(), QStringLiteral("Select Food Item"));
        }
        if (start == QStringLiteral("food")) {
            press(Qt::Key_Tab);
            press(Qt::Key_Down);
            QVERIFY(findControl<QPushButton>("cmdCalc")->isVisible());
        }
        QStringList reached;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            press(key);
            reached.append(focusName());
        }
        QCOMPARE(reached, stops);
    }

    // A click out of the budget box takes the budget and leaves the focus on
    // what was clicked, which does its part.
    void clickLeavesTheBudgetBoxForWhatWasClicked_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("selectCaption");  // lblSelect afterwards
        QTest::newRow("limit button") << "cmdLimit"
                                      << "Select Food Group";
        QTest::newRow("group list") << "lstFoodGroup"
                                    << "Select Food Item";
    }

    void clickLeavesTheBudgetBoxForWhatWasClicked()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, selectCaption);
        QVERIFY(m_fixture->start());
        auto* box = findControl<QLineEdit>("txtBudget");
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("150"));
        std::filesystem::remove(m_fixture->recordFile());

        if (clicked == QStringLiteral("lstFoodGroup")) {
            chooseGroup(0);
        } else {
            QTest::mouseClick(findControl<QPushButton>(clicked), Qt::LeftButton);
        }

        QCOMPARE(focusName(), clicked);
        QCOMPARE(m_fixture->window().ledger().Budget, 150.0);
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "150", "20"));
        QCOMPARE(label("lblSelect")->text(), selectCaption);
    }

    // With nothing chosen, the first Down in a list chooses its first entry.
    void firstDownChoosesTheFirstEntry_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("valueShown");  // lblValue: the group, or the food's grams
        QTest::newRow("food groups") << "lstFoodGroup"
                                     << "Breads";
        QTest::newRow("foods") << "lstFoodItem"
                               << "3";
    }

    void firstDownChoosesTheFirstEntry()
    {
        QFETCH(QString, list);
        QFETCH(QString, valueShown);
        QVERIFY(m_fixture->start());
        press(Qt::Key_Tab);
        if (list == QStringLiteral("lstFoodItem")) {
            press(Qt::Key_Down);
            press(Qt::Key_Tab);
        }
        QCOMPARE(focusName(), list);
        press(Qt::Key_Down);
        QCOMPARE(findControl<ListBox>(list)->selectedIndex(), 0);
        QCOMPARE(label("lblValue")->text(), valueShown);
    }

    // However far the list before was scrolled, a new list shows its first
    // food in its top row.
    void refilledListShowsItsTop_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("another group chosen") << false;
        QTest::newRow("cleared, then another group") << true;
    }

    void refilledListShowsItsTop()
    {
        QFETCH(bool, clearFirst);
        QVERIFY(m_fixture->start());
        auto* groups = findControl<ListBox>("lstFoodGroup");
        auto* items = findControl<ListBox>("lstFoodItem");
        chooseGroup(0);
        items->setFocus();
        items->scrollToBottom();
        QVERIFY(items->indexAt(QPoint(2, 2)).row() > 0);
        if (clearFirst) QTest::mouseClick(findControl<QPushButton>("cmdClear"), Qt::LeftButton);
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        QTest::keyClick(groups, Qt::Key_Down);
        QCOMPARE(label("lblValue")->text(), QStringLiteral("Fruits"));

        const QModelIndex top = items->indexAt(QPoint(2, 2));
        QCOMPARE(top.row(), 0);
        QCOMPARE(top.data().toString(), QStringLiteral("Fruit 1"));
    }

    // Each food row tells the whole food; the chosen food's account is the
    // grams box's tooltip and description, and goes with the choice.
    void foodsTellTheirWholeName()
    {
        QVERIFY(m_fixture->start());
        chooseGroup(0);
        auto* items = findControl<ListBox>("lstFoodItem");
        QCOMPARE(items->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Rye bread, dark: 3 grams per 1 slice"));
        QCOMPARE(items->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Toast: 1 gram per 2 slice"));
        QCOMPARE(items->model()->index(11, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Bread 12: 2 grams per 1 slice"));

        items->setFocus();
        QTest::keyClick(items, Qt::Key_Down);
        QLabel* grams = label("lblValue");
        QCOMPARE(grams->toolTip(), QStringLiteral("Rye bread, dark: 3 grams per 1 slice"));
        QAccessibleInterface* gramsAccess = accessible(grams);
        QCOMPARE(gramsAccess->text(QAccessible::Name), QStringLiteral("Protein grams per serving"));
        QCOMPARE(gramsAccess->text(QAccessible::Description), QStringLiteral("Rye bread, dark: 3 grams per 1 slice"));
        // The caption shows on two lines and reads as one.
        QLabel* caption = label("lblFIV");
        QVERIFY(caption->text().contains(QLatin1Char('\n')));
        QCOMPARE(accessible(caption)->text(QAccessible::Name), QStringLiteral("Food Item Value for 1 slice"));

        QTest::mouseClick(findControl<QPushButton>("cmdClear"), Qt::LeftButton);
        QCOMPARE(grams->toolTip(), QString());
        QCOMPARE(accessible(grams)->text(QAccessible::Description), QString());
        QCOMPARE(accessible(caption)->text(QAccessible::Name), QString());
    }

    void controlsHaveNamesAndDescriptions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("group list") << "lstFoodGroup"
                                    << "Food groups" << QAccessible::List;
        QTest::newRow("food list") << "lstFoodItem"
                                   << "Foods" << QAccessible::List;
        QTest::newRow("factor list") << "lstMulti"
                                     << "Number of servings or portions" << QAccessible::List;
        QTest::newRow("grams box") << "lblValue"
                                   << "Protein grams per serving" << QAccessible::StaticText;
        // Never shown, but in the tree a screen reader walks.
        QTest::newRow("servings list") << "lstServing"
                                       << "Serving sizes of the listed foods" << QAccessible::List;
        QTest::newRow("units list") << "lstUnit"
                                    << "Serving units of the listed foods" << QAccessible::List;
        QTest::newRow("grams list") << "lstValue"
                                    << "Protein grams of the listed foods" << QAccessible::List;
    }

    void controlsHaveNamesAndDescriptions()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QVERIFY(m_fixture->start());
        QAccessibleInterface* access = accessible(this->findControl<QWidget>(control));
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), name);
        QCOMPARE(access->role(), role);
        if (role == QAccessible::List) QVERIFY(!access->text(QAccessible::Description).isEmpty());
    }

    // Only the row of the list that has the focus is focused for a screen
    // reader; a list left keeps its choice and no focused row.
    void onlyTheFocusedListHasAFocusedRow()
    {
        QVERIFY(m_fixture->start());
        auto* groups = findControl<ListBox>("lstFoodGroup");
        QAccessibleInterface* access = accessible(groups);
        press(Qt::Key_Tab);
        QCOMPARE(focusedRows(access), QList<int>{});
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(focusedRows(access), QList<int>{1});

        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("lstFoodItem"));
        QCOMPARE(groups->selectedIndex(), 1);
        QCOMPARE(focusedRows(access), QList<int>{});
        QCOMPARE(focusedRows(accessible(findControl<ListBox>("lstFoodItem"))), QList<int>{});
    }

    // The tooltip of the limit button says what a click on it will do.
    void limitButtonTellsWhatAClickDoes()
    {
        const QString limit =
            QStringLiteral("Click here to limit menu to items that will be under the day's remaining balance.");
        const QString unlimit = QStringLiteral("Click here to list every item of a food group again.");
        QVERIFY(m_fixture->start());
        auto* button = findControl<QPushButton>("cmdLimit");
        QStringList tips{button->toolTip()};
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(button, Qt::LeftButton);
            tips.append(button->toolTip());
        }
        QCOMPARE(tips, (QStringList{limit, unlimit, limit}));
    }

    void windowHasAFixedSize()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // 5220 x 5685 twips.
        QCOMPARE(window.size(), QSize(348, 379));
        QCOMPARE(window.minimumSize(), QSize(348, 379));
        QCOMPARE(window.maximumSize(), QSize(348, 379));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }

    // Under a dark palette the budget box stays black on white, as the value
    // boxes beside it.
    void budgetBoxIsBlackOnWhiteUnderADarkPalette()
    {
        const QPalette before = QApplication::palette();
        QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        const bool started = m_fixture->start();
        auto* box = findControl<QLineEdit>("txtBudget");
        const QPalette colours = box->palette();
        box->deselect();
        const QImage image = box->grab().toImage();
        QApplication::setPalette(before);

        QVERIFY(started);
        QCOMPARE(colours.color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(colours.color(QPalette::Text), QColor(Qt::black));
        // Left of the right-aligned "700", inside the frame.
        QCOMPARE(image.pixelColor(QPoint(6, image.height() / 2)), QColor(Qt::white));
    }

private:
    template <typename T>
    T* findControl(const QString& name)
    {
        T* found = m_fixture->window().findChild<T*>(name);
        if (!found) qFatal("no control %s", qPrintable(name));
        return found;
    }
    template <typename T>
    T* findControl(const char* name)
    {
        return findControl<T>(QString::fromLatin1(name));
    }
    QLabel* label(const char* name) { return findControl<QLabel>(name); }

    // Chooses the group at `row` by a click on it.
    void chooseGroup(int row)
    {
        auto* groups = findControl<ListBox>("lstFoodGroup");
        QVERIFY(clickRow(*groups, row));
        QVERIFY(findControl<ListBox>("lstFoodItem")->isVisible());
    }

    static QList<int> focusedRows(QAccessibleInterface* list)
    {
        QList<int> rows;
        for (int i = 0; i < list->childCount(); ++i) {
            if (list->child(i)->state().focused) rows.append(i);
        }
        return rows;
    }

    std::optional<WindowFixture> m_fixture;
};

QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
