// Budget entry, the averages history view and printing of the main window.

#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/list_box.h"
#include "ui/twips.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// A small food table: the Breads group has two items.
const std::string kTable =
    "\"Breads\",\"Rye\",1,\"slice\",3\r\n"
    "\"Dairy\",\"Milk\",8,\"oz\",8\r\n"
    "\"Breads\",\"Wheat\",1,\"slice\",4\r\n";

// Tells whether a control is missing from a picture of the window by sampling the pixel at its
// centre: the window's own colour there means nothing was drawn over it. The geometry is relative
// to the parent, so the control must be a direct child of the window and the image must have the
// window's size.
bool showsBackground(const QImage& image, const QWidget& control)
{
    return image.pixelColor(control.geometry().center()) == QColor(192, 192, 255);
}

}  // namespace

// Each test gets its own fixture with a record file and a food table, then starts the window
// itself. That leaves room to replace a file or set a fixture field before start(). The tests act
// through real key presses and mouse clicks and check the controls, the ledger and the bytes of
// the saved record.
class BudgetHistoryTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and before each row of a data table, so no row sees the
    // budget saved by another.
    void init()
    {
        m_fixture.emplace();
        // Budget 700 with 20 grams eaten gives the balance of 680 that a refused entry must leave
        // standing.
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "700", "20"));
        m_fixture->writeFile("proteintable.txt", kTable);
    }
    // Destroys the window before the next init() builds another.
    void cleanup() { m_fixture.reset(); }

    // A budget must be above 0 and below 2001: 0.5 and 2000.5 are taken, 0 and 2001 are not. The
    // number at the start of the text counts and the rest is dropped, so "150abc" is 150, while a
    // text without a leading number is refused. Balances are the budget in force less the 20 grams
    // of the record.
    void budgetEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("shown");  // in the box afterwards: the budget in force

        QTest::newRow("0 refused") << "0" << Qt::Key_Return << false << 700.0 << "680"
                                   << "700";
        QTest::newRow("negative refused") << "-5" << Qt::Key_Return << false << 700.0 << "680"
                                          << "700";
        QTest::newRow("empty refused") << "" << Qt::Key_Return << false << 700.0 << "680"
                                       << "700";
        QTest::newRow("no digit refused") << "abc" << Qt::Key_Return << false << 700.0 << "680"
                                          << "700";
        QTest::newRow("2001 refused") << "2001" << Qt::Key_Return << false << 700.0 << "680"
                                      << "700";
        QTest::newRow("2001 refused on leaving") << "2001" << Qt::Key_Tab << false << 700.0 << "680"
                                                 << "700";
        QTest::newRow("2000 accepted") << "2000" << Qt::Key_Return << true << 2000.0 << "1980"
                                       << "2000";
        // The limit is not a plain "at most 2000", and the fraction survives into the ledger, the
        // balance and the box.
        QTest::newRow("2000.5 accepted unrounded") << "2000.5" << Qt::Key_Return << true << 2000.5 << "1980.5"
                                                   << "2000.5";
        // A budget under the day's total is accepted, with a negative balance: 0.5 - 20 = -19.5.
        QTest::newRow("0.5 accepted") << "0.5" << Qt::Key_Return << true << 0.5 << "-19.5"
                                      << "0.5";
        QTest::newRow("150abc accepted as 150") << "150abc" << Qt::Key_Return << true << 150.0 << "130"
                                                << "150";
        // An exponent is read as part of the number, but a comma ends it, so the next row gives 99
        // and not 99.5.
        QTest::newRow("1E3 accepted as 1000") << "1E3" << Qt::Key_Return << true << 1000.0 << "980"
                                              << "1000";
        QTest::newRow("99,5 accepted as 99") << "99,5" << Qt::Key_Return << true << 99.0 << "79"
                                             << "99";
        // Leaving by Tab applies the same check as Enter; the two differ in where the focus goes.
        QTest::newRow("150 accepted on leaving") << "150" << Qt::Key_Tab << true << 150.0 << "130"
                                                 << "150";
    }

    void budgetEntry()
    {
        QFETCH(QString, typed);
        QFETCH(Qt::Key, key);
        QFETCH(bool, accepted);
        QFETCH(double, budget);
        QFETCH(QString, balance);
        QFETCH(QString, shown);
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* box = findControl<QLineEdit>(window, "txtBudget");
        // Counts the box's own Enter signal, to show that handling the key for the budget does not
        // swallow it.
        QSignalSpy returns(box, &QLineEdit::returnPressed);

        // The box starts with 700 in it. Without clearing, the typed text could be added to that,
        // and the empty row would test nothing.
        box->clear();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, key);

        QCOMPARE(window.ledger().Budget, budget);
        // The box shows the number taken, not the text typed: "1E3" turns into "1000", and a
        // refused text into "700".
        QCOMPARE(box->text(), shown);
        // Enter with a budget taken moves on to Exit, a leave goes where it was
        // sent, a refused text keeps the user in the box.
        const char* focus = !accepted ? "txtBudget" : key == Qt::Key_Return ? "cmdExit" : "lstFoodGroup";
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, focus));
        QCOMPARE(findControl<QLabel>(window, "lblBalance")->text(), balance);
        // Saved whether accepted or not; the Enter key still reaches the box.
        QCOMPARE(m_fixture->recordBytes(),
                 recordFile("2026-12-22", QString::number(budget, 'g', 15).toStdString(), "20"));
        QCOMPARE(returns.count(), key == Qt::Key_Return ? 1 : 0);
        // A refusal brings up no message; the user sees the old budget come back.
        QVERIFY(m_fixture->messages.isEmpty());
    }

    void refusedBudgetKeepsTheFocusUntilChanged()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* box = findControl<QLineEdit>(window, "txtBudget");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("abc"));
        // The refused leave puts 700 back and returns the focus. As the box then holds a valid
        // budget, the user is not trapped in it.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), QStringLiteral("700"));

        // Leaving again with the budget in force goes on to the next control.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, "lstFoodGroup"));
    }

    void enterAfterAnAcceptedBudgetPressesExit()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* box = findControl<QLineEdit>(window, "txtBudget");
        auto* exit = findControl<QPushButton>(window, "cmdExit");
        QSignalSpy exits(exit, &QPushButton::clicked);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("150"));
        QTest::keyClick(box, Qt::Key_Return);
        // The accepted budget has already been saved. With that file gone, the record found below
        // must have been written by the Exit press.
        std::filesystem::remove(m_fixture->recordFile());

        // Sent to whichever control has the focus, as a user's second Enter would be; the click
        // count then proves it was cmdExit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(exits.count(), 1);
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "150", "20"));
    }

    void leavingUnchangedSavesAndClearsTheSelection()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* box = findControl<QLineEdit>(window, "txtBudget");
        auto* items = findControl<ListBox>(window, "lstFoodItem");
        // Row 0 is Breads, whose two items, Rye and Wheat, fill the item list. This gives the
        // leave below something to reset.
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodGroup"), 0));
        QVERIFY(items->isVisible());
        QCOMPARE(items->count(), 2);
        // Choosing the group took the focus away. The box needs it back, or Tab would not count as
        // leaving the box.
        box->setFocus();
        // Removed so that the record can only reappear if leaving saves, even with the budget
        // unchanged.
        std::filesystem::remove(m_fixture->recordFile());

        QTest::keyClick(box, Qt::Key_Tab);

        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "700", "20"));
        // Leaving the box also drops a half-made food choice: the item list is emptied as well as
        // hidden, and the window asks for a group again.
        QVERIFY(!items->isVisible());
        QCOMPARE(items->count(), 0);
        QCOMPARE(findControl<QLabel>(window, "lblSelect")->text(), QStringLiteral("Select Food Group"));
        QVERIFY(findControl<QPushButton>(window, "cmdPrint")->isVisible());
        QVERIFY(!findControl<QLabel>(window, "lblValue")->isVisible());
        QVERIFY(!findControl<QLabel>(window, "lblFIV")->isVisible());
    }

    void historyViewOpensAndCloses()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* average = findControl<QLabel>(window, "lblAverage");
        const QLabel* caption = findControl<QLabel>(window, "lbl7DayOrWeek");
        const QLabel* hint = findControl<QLabel>(window, "lblHistory");
        const QPoint inside = average->rect().center();

        QTest::mouseDClick(average, Qt::LeftButton, {}, inside);
        // The box grows upwards with its lower edge fixed: 3180 + 1824 and 4680 + 324 are both
        // 5004 twips.
        QCOMPARE(twipsGeometry(*average), QRect(2520, 3180, 1212, 1824));
        QCOMPARE(caption->text(), QStringLiteral("7 Day Averages History"));
        QCOMPARE(hint->text(), QStringLiteral("(Double click value to close history)"));
        // The two hints differ in length, so the label has to be fitted again when its text
        // changes.
        QCOMPARE(hint->size(), hint->sizeHint());
        QVERIFY(!findControl<QLabel>(window, "lblSelect")->isVisible());
        QVERIFY(!findControl<ListBox>(window, "lstFoodGroup")->isVisible());
        // The record has no past days, so the opened view shows this text in place of averages.
        QCOMPARE(average->text(), QStringLiteral("No Data Available"));
        // The grown box lies above the value box.
        QVERIFY(window.children().indexOf(average) >
                window.children().indexOf(findControl<QLabel>(window, "lblValue")));

        // The centre is taken afresh because the box has changed size since `inside` was worked
        // out.
        QTest::mouseDClick(average, Qt::LeftButton, {}, average->rect().center());
        QCOMPARE(twipsGeometry(*average), QRect(2520, 4680, 1212, 324));
        QCOMPARE(caption->text(), QStringLiteral("Latest 7 Day Average"));
        QCOMPARE(hint->text(), QStringLiteral("(Double click value to see history)"));
        QVERIFY(findControl<QLabel>(window, "lblSelect")->isVisible());
        QVERIFY(findControl<ListBox>(window, "lstFoodGroup")->isVisible());
        // No item list was open before the history view, so closing the view must not bring one
        // up.
        QVERIFY(!findControl<ListBox>(window, "lstFoodItem")->isVisible());
    }

    // The box's caption holds an average a line; a screen reader reads them as one line.
    void averagesReadAsOneLine()
    {
        // 14 past days of 1 to 14 grams: 7-day averages of 28 / 7 = 4 and 77 / 7 = 11.
        m_fixture->writeFile("record.dat",
                             recordFile("2026-12-22", "700", "20", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
        QVERIFY(m_fixture->start());
        auto* average = findControl<QLabel>(m_fixture->window(), "lblAverage");
        // The averages stand newest block first, separated by line breaks. Only the start is
        // compared, so what follows the second value is left open.
        QVERIFY(average->text().startsWith(QStringLiteral("4\r\n11")));
        QCOMPARE(QAccessible::queryAccessibleInterface(average)->text(QAccessible::Name), QStringLiteral("4, 11"));
    }

    void historyViewHidesAndShowsAnItemList()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* average = findControl<QLabel>(window, "lblAverage");
        auto* groups = findControl<ListBox>(window, "lstFoodGroup");
        auto* items = findControl<ListBox>(window, "lstFoodItem");
        // Opens an item list first. Closing the history view must bring back what was showing
        // before it, which here includes that list.
        QVERIFY(clickRow(*groups, 0));
        QVERIFY(items->isVisible());

        QTest::mouseDClick(average, Qt::LeftButton, {}, average->rect().center());
        QVERIFY(!items->isVisible());
        QVERIFY(!groups->isVisible());

        QTest::mouseDClick(average, Qt::LeftButton, {}, average->rect().center());
        QVERIFY(items->isVisible());
        QVERIFY(groups->isVisible());
        // Qt keeps sibling widgets in stacking order, later ones on top. The item list must come
        // back above the group list, or it would be covered where they overlap.
        QVERIFY(window.children().indexOf(items) > window.children().indexOf(groups));
    }

    void printingHidesTheEntryControls()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // Set before the click, because the message shown after printing is built from this route,
        // file name and folder.
        m_fixture->printResult = PrintedPage{PrintedPage::Route::PdfWithoutPrinter, QStringLiteral("Veltrano.pdf"),
                                             QStringLiteral("/home/user")};
        QTest::mouseClick(findControl<QPushButton>(window, "cmdPrint"), Qt::LeftButton);

        QCOMPARE(m_fixture->prints, 1);
        const QImage& page = m_fixture->printed;
        // At equal size a control's geometry can be used directly as a rectangle in the page.
        QCOMPARE(page.size(), window.size());
        for (const char* hidden : {"cmdExit", "cmdPrint", "cmd3Day", "cmdLimit", "lstFoodGroup"}) {
            QVERIFY2(showsBackground(page, *findControl<QWidget>(window, hidden)), hidden);
        }
        // The figures are printed as the window shows them.
        for (const char* shown : {"Label2", "lblTotal", "lblBalance", "lblAverage"}) {
            // Both pictures are brought to one pixel format first, since images of different
            // formats do not compare equal even when they look the same.
            QWidget* control = findControl<QWidget>(window, shown);
            QCOMPARE(page.copy(control->geometry()).convertToFormat(QImage::Format_RGB32),
                     control->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }

        // Hiding lasts just for the picture: the controls missing from the page must be visible in
        // the window again.
        for (const char* shown : {"lblSelect", "lblFIV", "lstFoodGroup", "lblValue", "lblHistory", "cmdPrint",
                                  "cmdExit", "cmd3Day", "cmdLimit"}) {
            QVERIFY2(findControl<QWidget>(window, shown)->isVisible(), shown);
        }
        // Putting the window back is not a blanket show; these two have to be hidden afterwards.
        QVERIFY(!findControl<QWidget>(window, "cmdCalc")->isVisible());
        QVERIFY(!findControl<QWidget>(window, "cmdClear")->isVisible());
        const QString told =
            QStringLiteral("No printer is set up, so the page was saved as Veltrano.pdf in /home/user.");
        // Comparing the whole list also proves that this was the single message.
        QCOMPARE(m_fixture->messages, (QList<Message>{{told, QStringLiteral("Veltrano"), true}}));
    }

private:
    // Optional, so that init() and cleanup() can build and destroy the window between tests while
    // this object lives on.
    std::optional<WindowFixture> m_fixture;
};

// Creates the application object before any test runs; widgets cannot be built without it.
QTEST_MAIN(BudgetHistoryTest)
#include "budget_history_test.moc"
