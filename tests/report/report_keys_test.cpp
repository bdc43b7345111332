// The report window by keyboard and screen reader.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "day_lists.h"
#include "report/frm_3day.h"
#include "ui/print_image.h"

namespace veltrano {

// Each test opens its own window with openWindow(), sends keys to a control or questions its
// accessible interface, and reads the number of prints from m_prints.
class ReportKeysTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Deletes the window if the test left it open; after a closing key the pointer is already
        // null.
        delete m_window.data();
        m_prints = 0;
    }

    // Enter presses the button that has the focus, as Space does; either
    // button closes the window, Print Report after printing once.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("prints");
        // Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter), so each
        // needs its row.
        QTest::newRow("Enter on Print Report") << "cmdPrint3Day" << Qt::Key_Return << 1;
        QTest::newRow("keypad Enter on Print Report") << "cmdPrint3Day" << Qt::Key_Enter << 1;
        QTest::newRow("Enter on Close") << "cmdClose3Day" << Qt::Key_Return << 0;
        QTest::newRow("Space on Close") << "cmdClose3Day" << Qt::Key_Space << 0;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        QFETCH(int, prints);
        openWindow();
        auto* pressed = m_window->findChild<QPushButton*>(button);
        // Set explicitly, since Print Report has the focus when the window opens and Close would
        // otherwise not get the key.
        pressed->setFocus();
        QCOMPARE(QApplication::focusWidget(), pressed);

        QTest::keyClick(pressed, key);

        QCOMPARE(m_prints, prints);
        // The closing window is only marked for deletion, so that deletion is carried out here
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_window.isNull());
    }

    // Escape closes the window as Close does, wherever the focus is, and prints nothing.
    void escapeCloses_data()
    {
        QTest::addColumn<QString>("control");
        // The text box is among them because it takes keys itself, yet Escape has to reach the
        // window from there too.
        for (const char* name : {"txt3Day", "cmdPrint3Day", "cmdClose3Day"}) QTest::newRow(name) << name;
    }

    void escapeCloses()
    {
        QFETCH(QString, control);
        openWindow();
        auto* focused = m_window->findChild<QWidget*>(control);
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);

        QTest::keyClick(focused, Qt::Key_Escape);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_window.isNull());
        QCOMPARE(m_prints, 0);
    }

    void reportTextHasANameAndADescription()
    {
        openWindow();
        QAccessibleInterface* text =
            QAccessible::queryAccessibleInterface(m_window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day")));
        QVERIFY(text);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Three-day report"));
        QCOMPARE(text->role(), QAccessible::EditableText);
        // Only the presence of a description is checked, so its wording may change freely.
        QVERIFY(!text->text(QAccessible::Description).isEmpty());
    }

private:
    void openWindow()
    {
        auto print = [this](QWidget&) -> Expected<PrintedPage> {
            ++m_prints;
            return PrintedPage{};
        };
        // What the window tells the user is dropped; these tests look only at the printing and the
        // closing.
        m_window = new frm3Day(test::exampleRecords(), print, [](const QString&, const QString&) {});
        m_window->show();
        m_window->activateWindow();
        // Focus and key presses need an active window, so the tests go on only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    // Turns null when the window deletes itself, which is how the tests see that it closed.
    QPointer<frm3Day> m_window;
    int m_prints = 0;
};

}  // namespace veltrano

QTEST_MAIN(veltrano::ReportKeysTest)
#include "report_keys_test.moc"
