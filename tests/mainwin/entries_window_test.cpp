// Putting mistakes right, as a user does it: today's entries window with
// Delete, Change Grams and Add again, Quick add, and Undo and Redo of each
// step, down to the record file's bytes after every step.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expected_view.h"
#include "journal_support.h"
#include "mainwin/entries_window.h"
#include "mainwin/meals_window.h"
#include "mainwin/quick_add_dialog.h"
#include "private_mounts.h"
#include "table/meals.h"
#include "ui/list_box.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;
using namespace Qt::StringLiterals;

namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// A day list as the record file holds it: its count, then one line per entry.
std::string listBytes(const Lines& entries)
{
    // For one entry, Tofu 20, the bytes are the count 1 and the line "Tofu",20, both ended by CR
    // LF. An empty list is still written, as the count 0 alone. Names go in unescaped, so a name
    // given here must not hold a double quote.
    std::string bytes = std::to_string(entries.size()) + "\r\n";
    for (const auto& [name, grams] : entries) bytes += '"' + name + "\"," + std::to_string(grams) + "\r\n";
    return bytes;
}

// Today: Pita 6, Egg 12, Milk 8 (newest first), 26 grams; a budget of 700.
const std::string kHead = "#2026-12-22#,700,";
// One past total, 50, after its count. It is deliberately not the sum of the previous day's
// entries (Tofu 20), so a test can tell a total moved by a difference from one added up anew.
const std::string kPast = "1\r\n50\r\n";
// Three lists follow today's, from the previous day back to the third. The order matters, as a new
// day pushes a list in at the front and the last one drops out.
const std::string kEarlier =
    listBytes({{"Tofu", 20}}) + listBytes({{"Bean", 9}}) + listBytes({{"Fish", 22}, {"Rice", 4}});
const Lines kTodayLines = {{"Pita", 6}, {"Egg", 12}, {"Milk", 8}};

// The total is passed in and not summed, so that a test states the figure it expects. The total
// shares the first line with the count of past totals: #2026-12-22#,700,26,1 and then 50 on the
// next line.
std::string record(const std::string& total, const Lines& today)
{
    return kHead + total + ',' + kPast + listBytes(today) + kEarlier;
}

// Built from the constants above during static initialisation, which follows the order of
// definition within a file. Moved above one of them, it would read a string or list not yet
// constructed.
const std::string kStart = record("26", kTodayLines);

const QString kDayChanged = QStringLiteral("The day has changed: that entry now belongs to the previous day. ");
const QString kLimit = QStringLiteral("Reach the limit 100 for number of daily diet records. New record discarded!");

// What the question for the grams showed after Enter: whether it stayed
// open, and what was selected in its field then.
struct GramsAnswer {
    bool stayedOpen = false;
    QString selected;
    QRect frame;   // where the question lay
    QRect screen;  // on the screen's available room
};

// Answers the next modal dialog (the grams or a meal's name asked for) by typing `typed` and
// pressing Enter; if the dialog stays open, by typing `then` and Enter, or by
// Escape when `then` is empty.
std::shared_ptr<GramsAnswer> answerGrams(const QString& typed, const QString& then = {})
{
    auto answer = std::make_shared<GramsAnswer>();
    QTimer::singleShot(0, [typed, then, answer] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) qFatal("no question was asked");
        answer->frame = dialog->frameGeometry();
        answer->screen = dialog->screen()->availableGeometry();
        auto* field = dialog->findChild<QLineEdit*>();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        if (!dialog->isVisible()) return;
        answer->stayedOpen = true;
        // The field is the one the dialog gives the focus to.
        answer->selected = dialog->focusWidget() == field ? field->selectedText() : QString();
        if (then.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else {
            QTest::keyClicks(field, then);
            QTest::keyClick(field, Qt::Key_Return);
        }
    });
    return answer;
}

}  // namespace

class EntriesWindowTest final : public QObject {
    Q_OBJECT

public:
    // The text says why a private mount namespace could not be had and is empty when there is one.
    // It is kept for the test of a failed save, which needs to mount the folder read-only.
    explicit EntriesWindowTest(std::string whyNoMounts) : m_whyNoMounts(std::move(whyNoMounts)) {}

private slots:
    void init()
    {
        // Every test gets a new fixture, so no record file, message or undo step carries over from
        // the one before.
        m_fixture.emplace();
        QVERIFY(m_fixture->valid());
    }
    void cleanup() { m_fixture.reset(); }

    // The totals are 26 less the row's grams, and the balance is 700 less that: deleting Egg gives
    // 26 - 12 = 14 and 686. The focus moves to the entry that slides into the deleted row, or, for
    // the last row, to the one above it.
    void deleteTakesTheEntryOutAndKeepsTheFocusOnTheNext_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("left");  // the rows left, newest first
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("balance");
        QTest::newRow("newest") << 0 << "Egg|12,Milk|8"
                                << "Egg|12"
                                << "20"
                                << "680";
        QTest::newRow("middle") << 1 << "Pita|6,Milk|8"
                                << "Milk|8"
                                << "14"
                                << "686";
        QTest::newRow("oldest") << 2 << "Pita|6,Egg|12"
                                << "Egg|12"
                                << "18"
                                << "682";
    }

    void deleteTakesTheEntryOutAndKeepsTheFocusOnTheNext()
    {
        QFETCH(int, row);
        QFETCH(QString, left);
        QFETCH(QString, focused);
        QFETCH(QString, total);
        QFETCH(QString, balance);
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        QVERIFY(clickRow(list, row));
        // The key goes to the list itself, which acts on the current row set by the click before.
        QTest::keyClick(&list, Qt::Key_Delete);

        QCOMPARE(rowTexts(list), left.split(QLatin1Char(',')));
        QCOMPARE(list.currentItem()->text(0) + QLatin1Char('|') + list.currentItem()->text(1), focused);
        // The list must keep the keyboard focus as well as a current row, so that a second Delete
        // would go on from there.
        QCOMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(label("lblTotal"), total);
        QCOMPARE(label("lblBalance"), balance);
        QCOMPARE(entries().findChild<QLabel*>(QStringLiteral("todayTotal"))->text(),
                 QStringLiteral("Today's total: ") + total);
        // The expected file is today's list without that one row; the past total and the earlier
        // days must be byte for byte as before.
        Lines kept = kTodayLines;
        kept.erase(kept.begin() + row);
        QCOMPARE(m_fixture->recordBytes(), record(total.toStdString(), kept));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // The limits are those of a signed 16-bit number, tested on both sides: 32767 is taken, 32768
    // and -32769 are refused. Negative grams are valid input. The ways of opening the question are
    // spread over the rows so that all three meet taken and refused values.
    void changeGramsTakesWholeNumbersOfSixteenBits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("how");          // 0 F2, 1 the button, 2 a double-click
        QTest::addColumn<QString>("then");     // typed next when refused; empty: Escape
        QTest::addColumn<int>("grams");        // the egg's grams after, 12 when refused
        QTest::addColumn<QString>("refused");  // the message, empty when taken
        QTest::newRow("up, by F2") << "30" << 0 << QString() << 30 << QString();
        QTest::newRow("down, by the button") << "-4" << 1 << QString() << -4 << QString();
        QTest::newRow("largest, by a double-click") << "32767" << 2 << QString() << 32767 << QString();
        const QString refused =
            QStringLiteral(" is not a whole number of grams from -32768 to 32767. Nothing was changed.");
        QTest::newRow("above the range") << "32768" << 0 << QString() << 12 << QStringLiteral("\"32768\"") + refused;
        QTest::newRow("below the range") << "-32769" << 1 << QString() << 12 << QStringLiteral("\"-32769\"") + refused;
        QTest::newRow("a fraction") << "2.5" << 0 << QString() << 12 << QStringLiteral("\"2.5\"") + refused;
        QTest::newRow("no number") << "lots" << 2 << QString() << 12 << QStringLiteral("\"lots\"") + refused;
        QTest::newRow("a fraction put right") << "2.5" << 0 << "3" << 3 << QStringLiteral("\"2.5\"") + refused;
    }

    void changeGramsTakesWholeNumbersOfSixteenBits()
    {
        QFETCH(QString, typed);
        QFETCH(int, how);
        QFETCH(QString, then);
        QFETCH(int, grams);
        QFETCH(QString, refused);
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        QVERIFY(clickRow(list, 1));
        // Set up before the key, button or double-click below, because each of those opens the
        // modal question and does not return until it is closed.
        const std::shared_ptr<GramsAnswer> answer = answerGrams(typed, then);
        if (how == 0) QTest::keyClick(&list, Qt::Key_F2);
        if (how == 1)
            QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("changeButton")), Qt::LeftButton);
        if (how == 2) {
            // The click needs a point in the viewport's coordinates, as that is the widget which
            // receives an item view's mouse events. It is taken from row 1, the Egg.
            const QPoint at = list.visualItemRect(list.topLevelItem(1)).center();
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        }

        // Egg is changed and the other two stay, so the total is 6 + grams + 8. For 32767 it is
        // 32781 and the balance -32081: the grams of an entry are held to 16 bits, but the day's
        // total is not.
        const int total = 6 + grams + 8;
        QCOMPARE(label("lblTotal"), QString::number(total));
        QCOMPARE(label("lblBalance"), QString::number(700 - total));
        QCOMPARE(list.topLevelItem(1)->text(1), QString::number(grams));
        // For a refused value the grams column of the row is 12, which makes this the starting
        // file again. The same comparison thus covers taken and refused input.
        QCOMPARE(m_fixture->recordBytes(), record(std::to_string(total), {{"Pita", 6}, {"Egg", grams}, {"Milk", 8}}));
        if (refused.isEmpty()) {
            QVERIFY(!answer->stayedOpen);
            QVERIFY(m_fixture->messages.isEmpty());
            QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Change grams of Egg"));
        } else {
            // The question stays open with the typing selected, to be put right.
            QVERIFY(answer->stayedOpen);
            QCOMPARE(answer->selected, typed);
            // There is one message even when the second answer is taken, so the correction itself
            // raises none.
            QCOMPARE(m_fixture->messages, (QList<Message>{{refused, QStringLiteral("Change Grams"), true}}));
            // Escape after a refusal leaves no step to take back; a value put right, such as 3, is
            // a step like any other.
            QCOMPARE(undoAction()->isEnabled(), !then.isEmpty());
        }
    }

    // Alt and a letter in the fields of the question for the grams and of Quick Add types nothing.
    void altAndALetterTypesNothing()
    {
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        QVERIFY(clickRow(list, 1));
        QString typed;
        QTimer::singleShot(0, [&typed] {
            auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!question) qFatal("no question was asked");
            auto* field = question->findChild<QLineEdit*>();
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
            typed = field->text();
            QTest::keyClick(field, Qt::Key_Escape);
        });
        QTest::keyClick(&list, Qt::Key_F2);
        QCOMPARE(typed, QStringLiteral("12"));

        QuickAddDialog& dialog = openQuickAdd();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("quickAddName"));
        QTest::keyClicks(name, QStringLiteral("Soup"));
        QTest::keyClick(name, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(name->text(), QStringLiteral("Soup"));
        QCOMPARE(m_fixture->recordBytes(), kStart);
    }

    // The question for the grams of an entry of a long name keeps a width of its own, on the screen.
    void changeGramsOfALongNameFitsTheScreen()
    {
        const std::string name(351, 'W');
        QVERIFY(startWith(record("26", {{name, 6}, {"Egg", 12}, {"Milk", 8}})));
        QTreeWidget& list = todayList();
        QVERIFY(clickRow(list, 0));
        const std::shared_ptr<GramsAnswer> answer = answerGrams(QStringLiteral("7"));
        QTest::keyClick(&list, Qt::Key_F2);
        QVERIFY2(answer->screen.contains(answer->frame),
                 qPrintable(QStringLiteral("%1 wide at %2").arg(answer->frame.width()).arg(answer->frame.x())));
        QVERIFY(answer->frame.width() < 640);
        QCOMPARE(m_fixture->recordBytes(), record("27", {{name, 7}, {"Egg", 12}, {"Milk", 8}}));
    }

    // The rows number the earlier entries of all days in one run: 0 Tofu, 1 Bean, 2 Fish, 3 Rice.
    // Row 3 checks that an entry below the first of its day still finds its own day and grams.
    void addAgainPutsAnEarlierEntryOnTop_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grams");
        QTest::addColumn<QString>("spoken");  // the row as a screen reader reads it
        QTest::newRow("previous day") << 0 << "Previous day|Tofu|20"
                                      << "Tofu" << 20 << "Previous day: Tofu, 20 grams";
        QTest::newRow("2nd previous day") << 1 << "2nd previous day|Bean|9"
                                          << "Bean" << 9 << "2nd previous day: Bean, 9 grams";
        QTest::newRow("3rd previous day, older entry") << 3 << "3rd previous day|Rice|4"
                                                       << "Rice" << 4 << "3rd previous day: Rice, 4 grams";
    }

    void addAgainPutsAnEarlierEntryOnTop()
    {
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(int, grams);
        QFETCH(QString, spoken);
        QVERIFY(startWith(kStart));
        QTreeWidget& earlier = *entries().findChild<QTreeWidget*>(QStringLiteral("earlierList"));
        QCOMPARE(rowTexts(earlier).at(row), shown);
        QVERIFY(clickRow(earlier, row));
        // The first cell's accessible name must tell the whole row, day, food and grams, since the
        // visible text of that cell alone would not say which food it is.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(&earlier)->tableInterface()->cellAt(row, 0)->text(QAccessible::Name),
            spoken);
        QTest::keyClick(&earlier, Qt::Key_Return);

        // Adding again copies: the entry goes to the front of today and the earlier days stay as
        // they were. For Tofu the total becomes 26 + 20 = 46.
        Lines today = kTodayLines;
        today.insert(today.begin(), {name.toStdString(), grams});
        QCOMPARE(m_fixture->recordBytes(), record(std::to_string(26 + grams), today));
        QCOMPARE(todayList().topLevelItem(0)->text(0), name);
        QCOMPARE(label("lblTotal"), QString::number(26 + grams));
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Add again ") + name);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void quickAddMakesTheNameEncodable()
    {
        QVERIFY(startWith(kStart));
        QuickAddDialog& dialog = openQuickAdd();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("quickAddName"));
        auto* grams = dialog.findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));

        // No name: refused, and the dialog stays for one.
        QTest::keyClicks(grams, QStringLiteral("5"));
        QTest::keyClick(grams, Qt::Key_Return);
        QCOMPARE(m_fixture->messages,
                 (QList<Message>{{QStringLiteral("Type the name of the food to add. Nothing was added."),
                                  QStringLiteral("Quick Add"), true}}));
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(dialog.isVisible());

        // Set directly, as a line break cannot be typed into a one-line field. In the record file
        // a double quote ends a name and a line break ends an entry, so the stored name has single
        // quotes and a blank instead.
        name->setText(QStringLiteral("Mum's \"special\"\nstew"));
        grams->selectAll();
        QTest::keyClicks(grams, QStringLiteral("15"));
        QTest::keyClick(grams, Qt::Key_Return);
        Lines today = kTodayLines;
        // The total becomes 26 + 15 = 41 and the balance 700 - 41 = 659. The undo text below uses
        // the name as stored, not as typed.
        today.insert(today.begin(), {"Mum's 'special' stew", 15});
        QCOMPARE(m_fixture->recordBytes(), record("41", today));
        QCOMPARE(label("lblBalance"), QStringLiteral("659"));
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Quick add Mum's 'special' stew"));
        // The dialog may go away after the key has been handled, so the check waits for it and
        // does not look just once.
        QTRY_VERIFY(!m_fixture->window().quickAddDialog());
    }

    // Quick Add stores the grams as typed, or refuses them with the range and
    // keeps the dialog open with them selected; never another number.
    void quickAddTakesWholeGramsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("german");  // the user's locale German, else C
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("stored");  // the grams stored when taken
        QTest::newRow("whole") << "15" << false << true << 15;
        QTest::newRow("negative, with blanks") << " -4 " << false << true << -4;
        QTest::newRow("largest") << "32767" << false << true << 32767;
        QTest::newRow("zero") << "0" << false << true << 0;
        QTest::newRow("a fraction") << "2.5" << false << false << 0;
        QTest::newRow("a German fraction") << "2,5" << true << false << 0;
        QTest::newRow("a German thousand") << "1.000" << true << false << 0;
        QTest::newRow("beyond 16 bits") << "99999" << false << false << 0;
        QTest::newRow("below 16 bits") << "-32769" << false << false << 0;
        QTest::newRow("empty") << "" << false << false << 0;
    }

    void quickAddTakesWholeGramsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, german);
        QFETCH(bool, taken);
        QFETCH(int, stored);
        // Set before the window is built, so that everything made during the start sees the German
        // locale.
        if (german) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A failed check returns from the test at once. The guard restores the locale on that path
        // too, or the rows after it would run in German.
        const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QVERIFY(startWith(kStart));
        QuickAddDialog& dialog = openQuickAdd();
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("quickAddName")), QStringLiteral("Soup"));
        auto* grams = dialog.findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));
        // Clears whatever the field opens with. The row with empty input depends on it, because
        // typing an empty text changes nothing.
        QTest::keyClick(grams, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grams, Qt::Key_Backspace);
        QTest::keyClicks(grams, typed);
        QTest::keyClick(grams, Qt::Key_Return);
        // The expected file for a given number of grams of Soup: -4 gives a total of 22, and 32767
        // gives 32793.
        const auto withSoup = [](int soup) {
            Lines today = kTodayLines;
            today.insert(today.begin(), {"Soup", soup});
            return record(std::to_string(26 + soup), today);
        };

        if (taken) {
            QVERIFY(m_fixture->messages.isEmpty());
            QCOMPARE(m_fixture->recordBytes(), withSoup(stored));
            QTRY_VERIFY(!m_fixture->window().quickAddDialog());
            return;
        }
        // The message quotes the text exactly as typed, so an empty field shows as two quotes with
        // nothing between them.
        QCOMPARE(m_fixture->messages,
                 (QList<Message>{{QStringLiteral("\"%1\" is not a whole number of grams from -32768 to 32767. "
                                                 "Nothing was added.")
                                      .arg(typed),
                                  QStringLiteral("Quick Add"), true}}));
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), grams);
        // The focus and the selection are both needed for the next lines: the 3 is typed without
        // clearing the field and must replace the refused text.
        QCOMPARE(grams->selectedText(), typed);
        // Put right, the grams are taken.
        QTest::keyClicks(grams, QStringLiteral("3"));
        QTest::keyClick(grams, Qt::Key_Return);
        // Still the one message from before, so the corrected number went through without another.
        QCOMPARE(m_fixture->messages.size(), 1);
        QCOMPARE(m_fixture->recordBytes(), withSoup(3));
    }

    void fullTodayRefusesMoreEntries_data()
    {
        QTest::addColumn<bool>("quickAdd");
        // "Add to This Day" on the previous day, which is full when
        // `previousFull`, and today full when it is not.
        QTest::addColumn<bool>("addToDay");
        QTest::addColumn<bool>("previousFull");
        QTest::newRow("add again") << false << false << false;
        QTest::newRow("quick add") << true << false << false;
        QTest::newRow("add to this day, that day full while today is not") << false << true << true;
        QTest::newRow("add to this day, today full while that day is not") << false << true << false;
    }

    void fullTodayRefusesMoreEntries()
    {
        QFETCH(bool, quickAdd);
        QFETCH(bool, addToDay);
        QFETCH(bool, previousFull);
        const Lines hundred(100, {"Egg", 1});
        const std::string older = listBytes({{"Bean", 9}}) + listBytes({{"Fish", 22}, {"Rice", 4}});
        const std::string full = previousFull
                                     ? kHead + "26,1\r\n100\r\n" + listBytes(kTodayLines) + listBytes(hundred) + older
                                     : kHead + "100," + kPast + listBytes(hundred) + kEarlier;
        QVERIFY(startWith(full));
        if (addToDay) {
            QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("addToDayButton")), Qt::LeftButton);
            auto* dialog = entries().findChild<QuickAddDialog*>(QStringLiteral("addToDayDialog"));
            QVERIFY(dialog && dialog->isVisible());
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("quickAddName")), QStringLiteral("Stew"));
            auto* grams = dialog->findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));
            grams->selectAll();
            QTest::keyClicks(grams, QStringLiteral("5"));
            QTest::keyClick(grams, Qt::Key_Return);
            if (!previousFull) {
                // The previous day's list has room: the food goes there, today stays full.
                QCOMPARE(m_fixture->recordBytes(), kHead + "100,1\r\n55\r\n" + listBytes(hundred) +
                                                       listBytes({{"Stew", 5}, {"Tofu", 20}}) + older);
                QVERIFY(m_fixture->messages.isEmpty());
                return;
            }
            QCOMPARE(m_fixture->messages, (QList<Message>{{kLimit, QStringLiteral("Diet Records Update"), true}}));
            QCOMPARE(m_fixture->recordBytes(), full);
            QVERIFY(!undoAction()->isEnabled());
            return;
        }
        if (quickAdd) {
            QuickAddDialog& dialog = openQuickAdd();
            dialog.findChild<QLineEdit*>(QStringLiteral("quickAddName"))->setText(QStringLiteral("Stew"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            QTreeWidget& earlier = *entries().findChild<QTreeWidget*>(QStringLiteral("earlierList"));
            QVERIFY(clickRow(earlier, 0));
            QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("addAgainButton")), Qt::LeftButton);
        }
        QCOMPARE(m_fixture->messages, (QList<Message>{{kLimit, QStringLiteral("Diet Records Update"), true}}));
        QCOMPARE(m_fixture->recordBytes(), full);
        QCOMPARE(m_fixture->window().records().Today.Count, std::int16_t{100});
        QCOMPARE(label("lblTotal"), QStringLiteral("100"));
        QVERIFY(!undoAction()->isEnabled());
    }

    // Add, Delete, Change grams, Add again, Quick add; then each taken back
    // and done again, the file as expected after every step.
    void undoAndRedoWalkTheStepsBackAndForth()
    {
        // The table has to be in place before startWith, which starts the window that reads it.
        m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Naan\",1,\"each\",9\r\n");
        QVERIFY(startWith(kStart));
        frmVeltrano& window = m_fixture->window();
        // Element n is the file after n steps, so element 0 is the start. The totals go 26, +9 =
        // 35, -6 = 29, Egg from 12 to 2 = 19, +20 = 39, +3 = 42.
        const std::vector<std::string> expected = {
            kStart,
            record("35", {{"Naan", 9}, {"Pita", 6}, {"Egg", 12}, {"Milk", 8}}),
            record("29", {{"Naan", 9}, {"Egg", 12}, {"Milk", 8}}),
            record("19", {{"Naan", 9}, {"Egg", 2}, {"Milk", 8}}),
            record("39", {{"Tofu", 20}, {"Naan", 9}, {"Egg", 2}, {"Milk", 8}}),
            record("42", {{"Soup", 3}, {"Tofu", 20}, {"Naan", 9}, {"Egg", 2}, {"Milk", 8}}),
        };
        const QStringList totals = {u"26"_s, u"35"_s, u"29"_s, u"19"_s, u"39"_s, u"42"_s};
        // One shorter than the files: steps[n - 1] names the step that leads from file n - 1 to
        // file n.
        const QStringList steps = {QStringLiteral("Add Naan"), QStringLiteral("Delete Pita"),
                                   QStringLiteral("Change grams of Egg"), QStringLiteral("Add again Tofu"),
                                   QStringLiteral("Quick add Soup")};

        // Add, in the main window.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The group has to be chosen first, as the food list is filled from it.
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodGroup"), 0));
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodItem"), 0));
        QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
        QCOMPARE(m_fixture->recordBytes(), expected[1]);
        // Delete, Change grams and Add again in the entries window.
        QTreeWidget& list = todayList();
        // Row 1 is Pita, pushed down by the new Naan in row 0.
        QVERIFY(clickRow(list, 1));
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(m_fixture->recordBytes(), expected[2]);
        // Row 1 is now Egg, because Pita has gone.
        QVERIFY(clickRow(list, 1));
        answerGrams(QStringLiteral("2"));
        QTest::keyClick(&list, Qt::Key_F2);
        QCOMPARE(m_fixture->recordBytes(), expected[3]);
        QTreeWidget& earlier = *entries().findChild<QTreeWidget*>(QStringLiteral("earlierList"));
        QVERIFY(clickRow(earlier, 0));
        QTest::keyClick(&earlier, Qt::Key_Return);
        QCOMPARE(m_fixture->recordBytes(), expected[4]);
        // Quick add.
        QuickAddDialog& dialog = openQuickAdd();
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("quickAddName")), QStringLiteral("Soup"));
        auto* grams = dialog.findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));
        grams->selectAll();
        QTest::keyClicks(grams, QStringLiteral("3"));
        QTest::keyClick(grams, Qt::Key_Return);
        QCOMPARE(m_fixture->recordBytes(), expected[5]);

        // Undo by Ctrl+Z in the entries window, Redo by Ctrl+Y and Ctrl+Shift+Z.
        activate(entries());
        // Before the key the menu must name the step about to be taken back, and after it the file
        // must match the state before that step. Step 5 is Quick add Soup, which leads back to the
        // file at index 4.
        for (int step = 5; step > 0; --step) {
            QCOMPARE(undoAction()->text(), QStringLiteral("&Undo ") + steps[step - 1]);
            QTest::keyClick(&list, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(m_fixture->recordBytes(), expected[static_cast<std::size_t>(step - 1)]);
            QCOMPARE(label("lblTotal"), totals[step - 1]);
        }
        QVERIFY(!undoAction()->isEnabled());
        for (int step = 1; step <= 5; ++step) {
            // Odd steps are done again with Ctrl+Y and even ones with Ctrl+Shift+Z, so the two
            // keys take turns on one list of steps.
            const auto modifiers = step % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
            QTest::keyClick(&list, step % 2 ? Qt::Key_Y : Qt::Key_Z, modifiers);
            QCOMPARE(m_fixture->recordBytes(), expected[static_cast<std::size_t>(step)]);
        }
        QCOMPARE(rowTexts(list), (QStringList{u"Soup|3"_s, u"Tofu|20"_s, u"Naan|9"_s, u"Egg|2"_s, u"Milk|8"_s}));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // In the budget box the undo and redo keys are the box's own: they undo
    // and redo its typing, and with none left they do nothing, never taking
    // back or doing again a step on today's entries unseen.
    // The previous day's entries put right by keys: its total in the history
    // (DailyTotals slot 0) and the journal follow each step and its undo.
    void earlierDayStepsMoveItsTotal()
    {
        QVERIFY(startWith(kStart));
        // Today and the two older days as at the start; the previous day's
        // total in the history and its entries as given.
        const auto withPrevious = [](const std::string& slot, const Lines& previous) {
            // The previous day's total and its list are separate arguments because the file holds
            // them in separate places. A step on that day has to change both.
            return kHead + "26,1\r\n" + slot + "\r\n" + listBytes(kTodayLines) + listBytes(previous) +
                   listBytes({{"Bean", 9}}) + listBytes({{"Fish", 22}, {"Rice", 4}});
        };
        // Checks the helper itself: with the starting values it must rebuild the starting file, or
        // the comparisons below would mean little.
        QCOMPARE(withPrevious("50", {{"Tofu", 20}}), kStart);
        QTreeWidget& earlier = earlierList();
        QTreeWidget& today = todayList();

        QVERIFY(clickRow(earlier, 0));
        QTest::keyClick(&earlier, Qt::Key_Delete);
        // The total drops by the 20 grams of Tofu, from 50 to 30. Adding up the list, now empty,
        // would have given 0 and lost the 30 grams that no entry accounts for.
        QCOMPARE(m_fixture->recordBytes(), withPrevious("30", {}));
        // A day without entries has no row, so the list now begins with the day before it.
        QCOMPARE(rowTexts(earlier).at(0), u"2nd previous day|Bean|9"_s);
        QCOMPARE(undoAction()->text(), u"&Undo Delete Tofu"_s);
        QTest::keyClick(&earlier, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture->recordBytes(), kStart);

        QVERIFY(clickRow(earlier, 0));
        answerGrams(QStringLiteral("25"));
        QTest::keyClick(&earlier, Qt::Key_F2);
        // Again a difference: 25 - 20 = 5 more, hence 55. The entry is changed in place and keeps
        // its day.
        QCOMPARE(m_fixture->recordBytes(), withPrevious("55", {{"Tofu", 25}}));
        QCOMPARE(rowTexts(earlier).at(0), u"Previous day|Tofu|25"_s);

        // A food added to the day of the chosen entry.
        QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("addToDayButton")), Qt::LeftButton);
        auto* dialog = entries().findChild<QuickAddDialog*>(QStringLiteral("addToDayDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"Add to the previous day"_s);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("quickAddName")), QStringLiteral("Soup"));
        auto* grams = dialog->findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));
        grams->selectAll();
        QTest::keyClicks(grams, QStringLiteral("7"));
        QTest::keyClick(grams, Qt::Key_Return);
        // 55 + 7 = 62, with Soup in front, as the newest entry of a day comes first.
        const std::string withSoup = withPrevious("62", {{"Soup", 7}, {"Tofu", 25}});
        QCOMPARE(m_fixture->recordBytes(), withSoup);
        QCOMPARE(undoAction()->text(), u"&Undo Add to an earlier day Soup"_s);
        // Today is as it was.
        QCOMPARE(label("lblTotal"), u"26"_s);
        QCOMPARE(rowTexts(today), (QStringList{u"Pita|6"_s, u"Egg|12"_s, u"Milk|8"_s}));
        Journal journal = openJournal(m_fixture->folder());
        // The previous day came from the record file without a date or budget, so the journal
        // shows a question mark and a dash. Soup has a time because it was added in this run; Tofu
        // has none.
        QCOMPARE(journalText(journal),
                 std::string("? - 62: Soup 7 (10:15:00 ), Tofu 25\n2026-12-22 700 26: Pita 6, Egg 12, Milk 8\n"));

        activate(entries());
        // The first undo takes Soup out, the second puts Tofu back from 25 to 20. The journal is
        // read between and after through the same object, so it must show what the window has
        // written since it was opened.
        QTest::keyClick(&earlier, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture->recordBytes(), withPrevious("55", {{"Tofu", 25}}));
        QTest::keyClick(&earlier, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QCOMPARE(journalText(journal), std::string("? - 50: Tofu 20\n2026-12-22 700 26: Pita 6, Egg 12, Milk 8\n"));
        QTest::keyClick(&earlier, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(&earlier, Qt::Key_Y, Qt::ControlModifier);
        // Two redos lead to the same file as before, and the journal below gets Soup back with its
        // original time.
        QCOMPARE(m_fixture->recordBytes(), withSoup);
        QCOMPARE(journalText(journal),
                 std::string("? - 62: Soup 7 (10:15:00 ), Tofu 25\n2026-12-22 700 26: Pita 6, Egg 12, Milk 8\n"));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // A table food added on one day and added again on the next keeps its
    // group: the journal holds it for the new entry too.
    void addAgainKeepsTheFoodGroup()
    {
        m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Naan\",1,\"each\",9\r\n");
        QVERIFY(startWith(kStart));
        frmVeltrano& window = m_fixture->window();
        QVERIFY(activate(window));
        auto& groups = *findControl<ListBox>(window, "lstFoodGroup");
        QVERIFY(clickRow(groups, 0));
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodItem"), 0));
        QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
        // The next day starts at the next choice of a group.
        m_fixture->today = 2026y / std::chrono::December / 23;
        QVERIFY(clickRow(groups, 0));
        QVERIFY(activate(entries()));
        QTreeWidget& earlier = earlierList();
        // The day that was today is the previous day now, with its date.
        QCOMPARE(rowTexts(earlier).at(0), u"Previous day, Tue 2026-12-22|Naan|9"_s);
        QVERIFY(clickRow(earlier, 0));
        QTest::keyClick(&earlier, Qt::Key_Return);
        Journal journal = openJournal(m_fixture->folder());
        QCOMPARE(test::valueOf(journal.readDay(2026y / std::chrono::December / 23)),
                 std::optional<std::vector<JournalEntry>>({{"Naan", 9, "10:15:00", "Breads"}}));
    }

    // After days away the earlier days are named with their dates, in the
    // list, for a screen reader, and in the title of the Add dialog, which is
    // wide enough for its title.
    void earlierDaysCarryTheirDates()
    {
        m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Naan\",1,\"each\",9\r\n");
        QVERIFY(startWith(kStart));
        // The next day of use comes ten days later, at the next choice of a group.
        m_fixture->today = 2027y / std::chrono::January / 1;
        QVERIFY(clickRow(*findControl<ListBox>(m_fixture->window(), "lstFoodGroup"), 0));
        QVERIFY(activate(entries()));
        QTreeWidget& earlier = earlierList();
        QCOMPARE(rowTexts(earlier).first(), u"Previous day, Tue 2026-12-22|Pita|6"_s);
        QCOMPARE(earlier.topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(),
                 u"Previous day, Tue 2026-12-22: Pita, 6 grams"_s);
        QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("addToDayButton")), Qt::LeftButton);
        auto* dialog = entries().findChild<QuickAddDialog*>(QStringLiteral("addToDayDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"Add to Tue 2026-12-22"_s);
        QVERIFY(dialog->width() >= dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 160);
    }

    // With no earlier entry chosen (or none to choose), a food goes to the previous day.
    void addToThisDayWithNothingChosenAddsToThePreviousDay()
    {
        QVERIFY(startWith(kStart));
        // The condition this test is about: opening the window must not choose an earlier entry by
        // itself.
        QVERIFY(earlierList().currentItem() == nullptr);
        QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("addToDayButton")), Qt::LeftButton);
        auto* dialog = entries().findChild<QuickAddDialog*>(QStringLiteral("addToDayDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"Add to the previous day"_s);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("quickAddName")), QStringLiteral("Stew"));
        auto* grams = dialog->findChild<QLineEdit*>(QStringLiteral("quickAddGrams"));
        grams->selectAll();
        QTest::keyClicks(grams, QStringLiteral("5"));
        QTest::keyClick(grams, Qt::Key_Return);
        // The previous day's total goes from 50 to 55 and Stew stands in front of Tofu. Today's 26
        // and its list stay the same.
        QCOMPARE(m_fixture->recordBytes(), kHead + "26,1\r\n55\r\n" + listBytes(kTodayLines) +
                                               listBytes({{"Stew", 5}, {"Tofu", 20}}) + listBytes({{"Bean", 9}}) +
                                               listBytes({{"Fish", 22}, {"Rice", 4}}));
        QVERIFY(m_fixture->messages.isEmpty());
    }

    // The record file keeps the history of one earlier day only: the older
    // days' entries are refused, with the file as it was.
    void earlierDayWithoutItsTotalIsRefused()
    {
        QVERIFY(startWith(kStart));
        QTreeWidget& earlier = earlierList();
        // Row 1 is Bean, of the 2nd previous day. The file has a single past total, for the
        // previous day, so there is none that the deletion could lower.
        QVERIFY(clickRow(earlier, 1));
        QTest::keyClick(&earlier, Qt::Key_Delete);
        QCOMPARE(m_fixture->recordBytes(), kStart);
        const QString refused = QStringLiteral(
            "The history of 49 days does not hold that day's total, so its entries cannot be changed. Nothing was "
            "deleted.");
        QCOMPARE(m_fixture->messages, (QList<Message>{{refused, QStringLiteral("Today's Entries"), true}}));
        // A refused deletion must leave no step behind; undoing it would add a Bean that is still
        // there.
        QVERIFY(!undoAction()->isEnabled());
    }

    void budgetBoxKeepsItsUndoKeys()
    {
        QVERIFY(startWith(kStart));
        QVERIFY(clickRow(todayList(), 0));
        // Leaves a step on today's entries that Undo could take back. Without it, a key passing
        // through the budget box would go unnoticed.
        QTest::keyClick(&todayList(), Qt::Key_Delete);
        const std::string deleted = record("20", {{"Egg", 12}, {"Milk", 8}});
        QCOMPARE(m_fixture->recordBytes(), deleted);
        frmVeltrano& window = m_fixture->window();
        activate(window);
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        budget->setFocus();
        QTest::keyClicks(budget, QStringLiteral("9"));
        // This undo takes back the 9 in the box. The next one finds no typing left and is the real
        // test: passed on to the window, it would bring Pita back.
        QTest::keyClick(budget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(budget->text(), QStringLiteral("700"));
        // No typing left to undo: the next Ctrl+Z does nothing.
        QTest::keyClick(budget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(budget->text(), QStringLiteral("700"));
        QCOMPARE(m_fixture->recordBytes(), deleted);
        QCOMPARE(rowTexts(todayList()), (QStringList{u"Egg|12"_s, u"Milk|8"_s}));

        // A step taken back elsewhere is not done again from the box: the
        // redo keys do again the box's typing, then nothing.
        activate(entries());
        // Taken back from the entries window, so a deletion now waits to be done again while the
        // box still has its own 9 to redo.
        QTest::keyClick(&todayList(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture->recordBytes(), kStart);
        activate(window);
        budget->setFocus();
        QTest::keyClick(budget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(budget->text(), QStringLiteral("7009"));
        // Both redo keys are tried with no typing left. If either reached the window, Pita would
        // be deleted again and the file would differ.
        QTest::keyClick(budget, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(budget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(budget->text(), QStringLiteral("7009"));
        // The box shows 7009 while the file still has the budget 700: typing alone does not save
        // it.
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void aStepAfterMidnightRollsOverFirst_data()
    {
        QTest::addColumn<int>("step");  // 0 Delete, 1 Change grams, 2 Undo, 3 Add again, 4 Add Meal
        QTest::newRow("delete") << 0;
        QTest::newRow("change grams") << 1;
        QTest::newRow("undo") << 2;
        QTest::newRow("add again") << 3;
        QTest::newRow("add meal") << 4;
    }

    void aStepAfterMidnightRollsOverFirst()
    {
        QFETCH(int, step);
        if (step == 4) m_fixture->writeFile("meals.txt", mealsBytes({Meal{"Lunch", {{"Soup", 7}}}}));
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        if (step == 2) {  // a step to take back, made before midnight
            QVERIFY(clickRow(list, 2));
            QTest::keyClick(&list, Qt::Key_Delete);
        }
        QVERIFY(clickRow(list, 0));
        m_fixture->today = 2026y / std::chrono::December / 23;
        m_fixture->messages.clear();
        if (step == 0) QTest::keyClick(&list, Qt::Key_Delete);
        if (step == 1) {
            answerGrams(QStringLiteral("1"));
            QTest::keyClick(&list, Qt::Key_F2);
        }
        if (step == 2) QTest::keyClick(&list, Qt::Key_Z, Qt::ControlModifier);
        QTreeWidget& earlier = *entries().findChild<QTreeWidget*>(QStringLiteral("earlierList"));
        if (step == 3) {
            QVERIFY(clickRow(earlier, 0));              // the choice is made before midnight...
            QTest::keyClick(&earlier, Qt::Key_Return);  // ...and acted on after it
        }
        if (step == 4) {
            QTest::keyClick(&m_fixture->window(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(m_fixture->window().mealsWindow());
            QTest::mouseClick(
                m_fixture->window().mealsWindow()->findChild<QPushButton*>(QStringLiteral("addMealButton")),
                Qt::LeftButton);
        }

        // Yesterday's entries (as they stood) are the previous day's; none is
        // deleted or changed, and nothing of yesterday can be taken back.
        const Lines yesterday = step == 2 ? Lines{{"Pita", 6}, {"Egg", 12}} : kTodayLines;
        const std::string yesterdayTotal = step == 2 ? "18" : "26";
        const std::string rolled = "#2026-12-23#,700,";
        const std::string past = "2\r\n" + yesterdayTotal + "\r\n50\r\n";
        const std::string earlierDays = listBytes(yesterday) + listBytes({{"Tofu", 20}}) + listBytes({{"Bean", 9}});
        const QString newDay = QStringLiteral("A New Day!!! Data File Updated.");
        if (step == 4) {
            // The meal's foods go into the new today.
            QCOMPARE(m_fixture->recordBytes(), rolled + "7," + past + listBytes({{"Soup", 7}}) + earlierDays);
            QCOMPARE(m_fixture->messages, (QList<Message>{{newDay, QStringLiteral("New Day"), true}}));
            QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Add meal Lunch"));
        } else if (step == 3) {
            // The earlier entry chosen goes into the new today.
            QCOMPARE(m_fixture->recordBytes(), rolled + "20," + past + listBytes({{"Tofu", 20}}) + earlierDays);
            QCOMPARE(m_fixture->messages, (QList<Message>{{newDay, QStringLiteral("New Day"), true}}));
            QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Add again Tofu"));
        } else {
            QCOMPARE(m_fixture->recordBytes(), rolled + "0," + past + listBytes({}) + earlierDays);
            QCOMPARE(m_fixture->messages.size(), 2);
            QCOMPARE(m_fixture->messages[0], (Message{newDay, QStringLiteral("New Day"), true}));
            QVERIFY(m_fixture->messages[1].text.startsWith(QStringLiteral("The day has changed: ")));
            QVERIFY(!undoAction()->isEnabled());
            QCOMPARE(list.topLevelItemCount(), 0);
        }
        // The day that was today is the previous day now, with its date.
        QCOMPARE(rowTexts(earlier).first(), QStringLiteral("Previous day, Tue 2026-12-22|Pita|6"));
    }

    void aFailedSaveKeepsTheStepInMemory_data()
    {
        QTest::addColumn<int>("step");  // 0 Delete, 1 Change grams, 2 Undo
        QTest::newRow("delete") << 0;
        QTest::newRow("change grams") << 1;
        QTest::newRow("undo") << 2;
    }

    void aFailedSaveKeepsTheStepInMemory()
    {
        // Without a private mount namespace the folder cannot be made read-only here, so the test
        // is skipped with the reason that main passed in.
        if (!m_whyNoMounts.empty()) QSKIP(m_whyNoMounts.c_str());
        QFETCH(int, step);
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        // What the disk must still hold after the failed save. For the undo case that is the file
        // after the deletion, which was saved normally.
        std::string before = kStart;
        if (step == 2) {
            QVERIFY(clickRow(list, 0));
            QTest::keyClick(&list, Qt::Key_Delete);
            before = record("20", {{"Egg", 12}, {"Milk", 8}});
        }
        QVERIFY(clickRow(list, 0));
        // Mounted after the start and after the step to be undone, as both must still be able to
        // write. The optional lets the test lift the mount half way through, and a check that
        // fails before then lifts it by the destructor.
        std::optional<Mounted> readOnly(Mounted::readOnly(m_fixture->folder()));
        if (step == 0) QTest::keyClick(&list, Qt::Key_Delete);
        if (step == 1) {
            answerGrams(QStringLiteral("40"));
            QTest::keyClick(&list, Qt::Key_F2);
        }
        if (step == 2) QTest::keyClick(&list, Qt::Key_Z, Qt::ControlModifier);

        // The failed save must leave the previous file whole, with neither a part of the new
        // contents nor an empty file in its place.
        QCOMPARE(m_fixture->recordBytes(), before);
        QCOMPARE(m_fixture->messages.size(), 1);
        const Message& failure = m_fixture->messages[0];
        QCOMPARE(failure.title, QStringLiteral("Data File Error"));
        QVERIFY2(failure.text.startsWith(QStringLiteral("The record file ") +
                                         QString::fromStdString(m_fixture->recordFile().string()) +
                                         QStringLiteral(" could not be saved: ")),
                 qPrintable(failure.text));
        // The system's own text for a write to a read-only mount, which the message has to pass on
        // so that the user learns the cause.
        QVERIFY(failure.text.contains(QStringLiteral("Read-only file system")));
        QVERIFY(failure.text.endsWith(QStringLiteral(
            "\nYour figures are kept in memory, but cannot be saved until the folder can be written again.")));
        // Memory holds the step, and the figures show it.
        const QStringList shown[] = {{u"Egg|12"_s, u"Milk|8"_s},
                                     {u"Pita|40"_s, u"Egg|12"_s, u"Milk|8"_s},
                                     {u"Pita|6"_s, u"Egg|12"_s, u"Milk|8"_s}};
        const QString totals[] = {QStringLiteral("20"), QStringLiteral("60"), QStringLiteral("26")};
        QCOMPARE(rowTexts(list), shown[step]);
        QCOMPARE(label("lblTotal"), totals[step]);

        // The next change saves it.
        readOnly.reset();
        m_fixture->messages.clear();
        // Any further change writes the whole record, so adding Tofu again also saves the step
        // that could not be saved before.
        QVERIFY(clickRow(earlierList(), 0));
        QTest::keyClick(&earlierList(), Qt::Key_Return);
        QVERIFY(m_fixture->messages.isEmpty());
        // One more than the rows shown after the failed step, for example 2 + 1 = 3 after the
        // deletion, which proves that the step was not lost on the way.
        QCOMPARE(m_fixture->window().records().Today.Count, static_cast<std::int16_t>(shown[step].size() + 1));
        QVERIFY(m_fixture->recordBytes() != before);
    }

    // A group click reads the record file again: steps of entries that are
    // no longer those in memory cannot be taken back.
    void aReloadOfOtherEntriesEmptiesTheUndoSteps_data()
    {
        QTest::addColumn<QString>("file");  // how the file stands at the click
        QTest::addColumn<bool>("undoKept");
        QTest::addColumn<QString>("today");  // today's list after the click
        QTest::newRow("as saved") << "saved" << true << "Egg|12,Milk|8";
        QTest::newRow("changed by another program") << "changed" << false << "Soup|3";
        // The journal makes the file again: today as last saved, and no step to take back.
        QTest::newRow("removed, and made again from the journal") << "removed" << false << "Egg|12,Milk|8";
    }

    void aReloadOfOtherEntriesEmptiesTheUndoSteps()
    {
        QFETCH(QString, file);
        QFETCH(bool, undoKept);
        QFETCH(QString, today);
        m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Naan\",1,\"each\",9\r\n");
        QVERIFY(startWith(kStart));
        QVERIFY(clickRow(todayList(), 0));
        QTest::keyClick(&todayList(), Qt::Key_Delete);
        QVERIFY(undoAction()->isEnabled());
        // Leaving the budget box saves; the focus leaves it first.
        activate(m_fixture->window());
        QVERIFY(clickRow(*findControl<ListBox>(m_fixture->window(), "lstFoodGroup"), 1));
        // A reload that finds the same entries must keep the steps; this first click shows it
        // before the file is touched.
        QVERIFY(undoAction()->isEnabled());
        // Written behind the window's back. It notices the new contents at the next click on a
        // group, when it reads the file again.
        if (file == QLatin1String("changed")) m_fixture->writeFile("record.dat", record("3", {{"Soup", 3}}));
        if (file == QLatin1String("removed")) std::filesystem::remove(m_fixture->recordFile());
        // The food list covers the groups until Clear brings them back.
        QTest::mouseClick(findControl<QPushButton>(m_fixture->window(), "cmdClear"), Qt::LeftButton);
        QVERIFY(clickRow(*findControl<ListBox>(m_fixture->window(), "lstFoodGroup"), 0));

        QCOMPARE(undoAction()->isEnabled(), undoKept);
        // Splitting an empty text gives a list with one empty string, not an empty list, so the
        // case without rows is spelled out.
        QCOMPARE(rowTexts(todayList()), today.isEmpty() ? QStringList() : today.split(QLatin1Char(',')));
    }

    // Save as Meal: the entries chosen, or all of today's, oldest first, under
    // the name typed.
    void saveAsMealKeepsTheChosenEntries_data()
    {
        // The file lists a meal oldest first, the reverse of the window: all of today is saved as
        // Milk, Egg, Pita. The number after the meal's name is the count of its foods, not its
        // grams.
        QTest::addColumn<QList<int>>("rows");  // clicked, the later ones with Ctrl
        QTest::addColumn<QString>("meals");    // meals.txt after
        QTest::newRow("none chosen: all")
            << QList<int>{} << "\"Lunch\",3\r\n\"Milk\",8\r\n\"Egg\",12\r\n\"Pita\",6\r\n";
        QTest::newRow("one") << QList<int>{1} << "\"Lunch\",1\r\n\"Egg\",12\r\n";
        QTest::newRow("newest and oldest") << QList<int>{0, 2} << "\"Lunch\",2\r\n\"Milk\",8\r\n\"Pita\",6\r\n";
    }

    void saveAsMealKeepsTheChosenEntries()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, meals);
        QVERIFY(startWith(kStart));
        QTreeWidget& list = todayList();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QPoint at = list.visualItemRect(list.topLevelItem(rows[i])).center();
            // The first click without a key starts a new selection and the later ones with Ctrl
            // add to it. A plain second click would drop the first row.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, at);
        }
        auto* save = entries().findChild<QPushButton*>(QStringLiteral("saveAsMealButton"));
        // The same helper serves for the meal's name, as that question is an input dialog with one
        // text field too. It has to be set up before the click.
        const std::shared_ptr<GramsAnswer> answer = answerGrams(QStringLiteral("Lunch"));
        QTest::mouseClick(save, Qt::LeftButton);

        QVERIFY(!answer->stayedOpen);
        QCOMPARE(m_fixture->readFile("meals.txt"), meals.toStdString());
        // Saving a meal copies the entries, so today's record must not change.
        QCOMPARE(m_fixture->recordBytes(), kStart);
        QVERIFY(m_fixture->messages.isEmpty());
        // Delete still takes the entry with the focus.
        QVERIFY(activate(entries()));
        // After a choice of several rows a plain click leaves one. Deleting Egg then gives 26 - 12
        // = 14, with Pita and Milk untouched by the earlier choice.
        QVERIFY(clickRow(list, 1));
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(m_fixture->recordBytes(), record("14", {{"Pita", 6}, {"Milk", 8}}));
    }

    // A name the meals cannot take is refused with the reason, and the
    // question stays open with it selected; meals.txt is as it was.
    void saveAsMealRefusesABadName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QString() << QStringLiteral("the meal has no name");
        // The meal on file is Lunch with a capital, so names are compared without regard to case.
        QTest::newRow("taken") << QStringLiteral("lunch")
                               << QStringLiteral("the name \"lunch\" is already one of your meals");
        QTest::newRow("a double quote") << QStringLiteral("A \"big\" one")
                                        << QStringLiteral("the meal's name cannot hold a double quote or a line break");
    }

    void saveAsMealRefusesABadName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        const std::string lunch = "\"Lunch\",1\r\n\"Tofu\",20\r\n";
        m_fixture->writeFile("meals.txt", lunch);
        QVERIFY(startWith(kStart));
        // The first name is refused and Supper typed after it, so a single question covers the
        // refusal and the correction.
        const std::shared_ptr<GramsAnswer> answer = answerGrams(typed, QStringLiteral("Supper"));
        QTest::mouseClick(entries().findChild<QPushButton*>(QStringLiteral("saveAsMealButton")), Qt::LeftButton);

        QVERIFY(answer->stayedOpen);
        QCOMPARE(answer->selected, typed);
        const QString told = QStringLiteral("The meal could not be saved: ") + why + u". Nothing was changed."_s;
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("Meals"), true}}));
        // Put right, the name is taken.
        QCOMPARE(m_fixture->readFile("meals.txt"),
                 lunch + "\"Supper\",3\r\n\"Milk\",8\r\n\"Egg\",12\r\n\"Pita\",6\r\n");
        QCOMPARE(m_fixture->recordBytes(), kStart);
    }

    void oneWindowClosedByEscapeAndByExit()
    {
        QVERIFY(startWith(kStart));
        EntriesWindow* first = &entries();
        // The shortcut a second time must bring back the same window. Two of them would show the
        // same entries with separate choices.
        QTest::keyClick(&m_fixture->window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_fixture->window().entriesWindow(), first);
        QCOMPARE(m_fixture->window().findChildren<EntriesWindow*>().size(), 1);
        // The context menu: the steps first, disabled with nothing to take back.
        const QList<QAction*> menu = m_fixture->window().findChild<QMenu*>()->actions();
        QStringList texts;
        // Separators have no text of their own, so a dash stands for them and their places can be
        // compared as well.
        for (const QAction* action : menu) texts << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(texts.mid(0, 6), (QStringList{u"&Undo"_s, u"&Redo"_s, u"-"_s, u"&Find Food..."_s, u"&Quick Add..."_s,
                                               u"Today's &Entries..."_s}));
        QVERIFY(!menu[0]->isEnabled() && !menu[1]->isEnabled());
        QCOMPARE(todayList().accessibleName(), QStringLiteral("Today's entries"));
        QCOMPARE(earlierList().accessibleName(), QStringLiteral("Earlier days"));
        QTest::keyClick(&todayList(), Qt::Key_Escape);
        // The main window forgets the closed window with some delay, so this waits until its
        // pointer is null. From here on entries() must not be called until the window has been
        // opened again.
        QTRY_VERIFY(!m_fixture->window().entriesWindow());

        // Exit closes both windows of the steps with the main window.
        frmVeltrano& window = m_fixture->window();
        QVERIFY(activate(window));
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.entriesWindow());
        openQuickAdd();
        QVERIFY(exitEndsTheLoop(window));
        // Exit may have destroyed the window or just hidden it; either counts as closed, and the
        // null test has to come first.
        QVERIFY(!window.entriesWindow() || !window.entriesWindow()->isVisible());
        QVERIFY(!window.quickAddDialog() || !window.quickAddDialog()->isVisible());
    }

private:
    // Starts the window on `record` and opens the entries window by its shortcut.
    bool startWith(const std::string& record)
    {
        // The file has to be written before the start, which reads it. A false return leaves the
        // caller's QVERIFY to fail the test at its own place.
        m_fixture->writeFile("record.dat", record);
        if (!m_fixture->start()) return false;
        QTest::keyClick(&m_fixture->window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        // Checked before entries() is used, as that dereferences the pointer without a test.
        if (!m_fixture->window().entriesWindow()) return false;
        return activate(entries());
    }

    static bool activate(QWidget& window)
    {
        // Asks the window system first and then sets Qt's own idea of the active window, so
        // shortcuts and focus do not depend on how the platform answers. The result tells whether
        // the window became active in time.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QuickAddDialog& openQuickAdd()
    {
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // reference. A failure here ends the run instead.
        if (!activate(m_fixture->window())) qFatal("the main window did not become active");
        // The shortcut belongs to the main window, which is why that window is made active first,
        // wherever the focus was before.
        QTest::keyClick(&m_fixture->window(), Qt::Key_J, Qt::ControlModifier);
        QuickAddDialog* dialog = m_fixture->window().quickAddDialog();
        if (!dialog || !activate(*dialog)) qFatal("Ctrl+J opened no Quick Add");
        return *dialog;
    }

    // Valid only while the entries window is open. It is looked up anew at each call, since a
    // window opened again may be another object.
    EntriesWindow& entries() { return *m_fixture->window().entriesWindow(); }
    QTreeWidget& todayList() { return *entries().findChild<QTreeWidget*>(QStringLiteral("todayList")); }
    QTreeWidget& earlierList() { return *entries().findChild<QTreeWidget*>(QStringLiteral("earlierList")); }
    QString label(const char* name) { return findControl<QLabel>(m_fixture->window(), name)->text(); }
    QAction* undoAction()
    {
        // Found by the start of its text, because the rest changes with the step it would take
        // back, as in "&Undo Delete Pita". The text is compared with its access key mark.
        for (QAction* action : m_fixture->window().actions()) {
            if (action->text().startsWith(QStringLiteral("&Undo"))) return action;
        }
        qFatal("the main window has no Undo");
    }

    std::string m_whyNoMounts;
    // An optional, so that init can build a new fixture and cleanup can destroy it between tests
    // while the test object itself lives on.
    std::optional<WindowFixture> m_fixture;
};

// The private mount namespace is made before Qt starts any thread: a process
// with threads cannot leave its namespace.
int main(int argc, char** argv)
{
    std::string whyNoMounts = privateMounts();
    QApplication application(argc, argv);
    // The test object takes an argument, which the usual QTEST_MAIN could not give it, so main is
    // written out. The application must exist before the test runs and outlives it, as it is
    // declared first.
    EntriesWindowTest test(std::move(whyNoMounts));
    // The result is the number of failed tests, so the process ends with 0 when they all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "entries_window_test.moc"
