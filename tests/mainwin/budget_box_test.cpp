// The budget box: when it raises KeyPress and LostFocus, and what it does with
// a leave its handler takes back.

#include <optional>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "mainwin/budget_box.h"

using veltrano::BudgetBox;

namespace {

// A window with the budget box and another text box, the box holding "700",
// and a record of what the box raised and did, in order.
struct Host {
    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.resize(200, 100);
        QObject::connect(box, &BudgetBox::KeyPress,
                         [this](int key) { heard.append(QStringLiteral("KeyPress %1").arg(key)); });
        QObject::connect(box, &BudgetBox::LostFocus, [this] { heard.append(QStringLiteral("LostFocus")); });
        QObject::connect(box, &QLineEdit::returnPressed, [this] { heard.append(QStringLiteral("returnPressed")); });
    }
    QStringList heard;  // outlives the window, which the box may still leave as it closes
    QWidget window;
    BudgetBox* box = new BudgetBox(QStringLiteral("700"));
    QLineEdit* other = new QLineEdit;
};

}  // namespace

class BudgetBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_host.emplace();
        m_host->window.show();
        QApplication::setActiveWindow(&m_host->window);
        QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
        m_host->box->setFocus();
        m_host->box->selectAll();
        m_host->heard.clear();
    }
    void cleanup() { m_host.reset(); }

    void keysAndLeavesRaiseEvents_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("heard");  // what the box raised, in order
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");  // a box that was left lets go of its selection

        // Enter is raised before the box takes the key.
        QTest::newRow("Enter") << "Return"
                               << "KeyPress 13, returnPressed"
                               << "700"
                               << "700";
        QTest::newRow("keypad Enter") << "Enter"
                                      << "KeyPress 13, returnPressed"
                                      << "700"
                                      << "700";
        QTest::newRow("a digit is typed, not raised") << "8"
                                                      << ""
                                                      << "8"
                                                      << "";
        QTest::newRow("Tab to another control") << "Tab"
                                                << "LostFocus"
                                                << "700"
                                                << "";
        QTest::newRow("a click on another control") << "click"
                                                    << "LostFocus"
                                                    << "700"
                                                    << "";
        QTest::newRow("a switch to another window") << "switch"
                                                    << ""
                                                    << "700"
                                                    << "700";
        QTest::newRow("a popup") << "popup"
                                 << ""
                                 << "700"
                                 << "700";
    }

    void keysAndLeavesRaiseEvents()
    {
        QFETCH(QString, action);
        QFETCH(QString, heard);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        Host& host = *m_host;
        QWidget otherWindow;
        if (action == QStringLiteral("Return")) QTest::keyClick(host.box, Qt::Key_Return);
        if (action == QStringLiteral("Enter")) QTest::keyClick(host.box, Qt::Key_Enter, Qt::KeypadModifier);
        if (action == QStringLiteral("8")) QTest::keyClick(host.box, Qt::Key_8);
        if (action == QStringLiteral("Tab")) QTest::keyClick(host.box, Qt::Key_Tab);
        if (action == QStringLiteral("click")) QTest::mouseClick(host.other, Qt::LeftButton);
        if (action == QStringLiteral("switch")) {
            otherWindow.show();
            QApplication::setActiveWindow(&otherWindow);
            QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
        }
        if (action == QStringLiteral("popup")) {
            QFocusEvent leave(QEvent::FocusOut, Qt::PopupFocusReason);
            QCoreApplication::sendEvent(host.box, &leave);
        }
        QCOMPARE(host.heard.join(QStringLiteral(", ")), heard);
        QCOMPARE(host.box->text(), text);
        QCOMPARE(host.box->selectedText(), selected);
    }

    void aLeaveTakenBackIsNotHeard()
    {
        Host& host = *m_host;
        // The handler finds the text wanting and gives the box the focus again.
        QObject::connect(host.box, &BudgetBox::LostFocus, host.box, [&host] { host.box->setFocus(); });
        QTest::keyClick(host.box, Qt::Key_Tab);
        QVERIFY(host.box->hasFocus());
        QCOMPARE(host.heard, QStringList{QStringLiteral("LostFocus")});
        // The box never heard it was left: its text is still chosen, ready to be typed over.
        QCOMPARE(host.box->selectedText(), QStringLiteral("700"));
        QTest::keyClicks(host.box, QStringLiteral("650"));
        QCOMPARE(host.box->text(), QStringLiteral("650"));
    }

private:
    std::optional<Host> m_host;
};

QTEST_MAIN(BudgetBoxTest)
#include "budget_box_test.moc"
