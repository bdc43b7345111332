// The main window's context menu: where it opens, what it lists in which
// order, and which keys its entries take.

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QMap>
#include <QPair>
#include <QScreen>
#include <QTreeWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "mainwin/entries_window.h"
#include "mainwin/export_dialog.h"
#include "mainwin/journal_window.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;
using namespace Qt::StringLiterals;

namespace {

// The entries as a user reads them, in order, with their keys; a separator
// is an empty text. `standard` is the standard key an entry stands for, or
// 0 when it has none: only then may its keys be one of the platform's.
struct Entry {
    const char* text;
    QList<QKeySequence> keys;
    int standard;
};

const QList<Entry>& expectedEntries()
{
    static const QList<Entry> entries = {
        {"&Undo", QKeySequence::keyBindings(QKeySequence::Undo), QKeySequence::Undo},
        {"&Redo",
         {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))},
         QKeySequence::Redo},
        {"", {}, 0},
        {"&Find Food...", {QKeySequence(QStringLiteral("Ctrl+F"))}, QKeySequence::Find},
        {"&Quick Add...", {QKeySequence(QStringLiteral("Ctrl+J"))}, 0},
        {"Today's &Entries...", {QKeySequence(QStringLiteral("Ctrl+Shift+E"))}, 0},
        {"&History Chart...", {QKeySequence(QStringLiteral("Ctrl+Shift+H"))}, 0},
        {"&Journal...", {QKeySequence(QStringLiteral("Ctrl+Shift+J"))}, 0},
        {"E&xport...", {}, 0},
        {"", {}, 0},
        {"&My Foods...", {QKeySequence(QStringLiteral("Ctrl+Shift+O"))}, 0},
        {"&Meals...", {QKeySequence(QStringLiteral("Ctrl+Shift+M"))}, 0},
        {"", {}, 0},
        {"User Guide", QKeySequence::keyBindings(QKeySequence::HelpContents), QKeySequence::HelpContents},
        {"About Veltrano", {}, 0},
    };
    return entries;
}

QMenu* contextMenu(const QWidget& window) { return window.findChild<QMenu*>(); }

}  // namespace

class ContextMenuTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void listsEveryAdditionInOrderWithItsKeys()
    {
        const frmVeltrano& window = m_fixture->build();
        QList<const QAction*> entries;
        for (const QAction* action : contextMenu(window)->actions()) entries << action;
        QCOMPARE(entries.size(), expectedEntries().size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& expected = expectedEntries()[i];
            QCOMPARE(entries[i]->text(), QString::fromUtf8(expected.text));
            QCOMPARE(entries[i]->isSeparator(), QByteArray(expected.text).isEmpty());
            QCOMPARE(entries[i]->shortcuts(), expected.keys);
            // Shown beside the entry, and working with the menu closed.
            QVERIFY(entries[i]->isShortcutVisibleInContextMenu() || entries[i]->isSeparator());
            QVERIFY(expected.keys.isEmpty() || window.actions().contains(entries[i]));
        }
    }

    // No key of an addition is one the platform binds to a standard action,
    // but the one it stands for, and none takes Alt from the window's own access keys.
    void keysLeaveThePlatformsBindingsAlone()
    {
        const frmVeltrano& window = m_fixture->build();
        for (const QAction* action : window.actions()) {
            int standard = 0;
            for (const Entry& entry : expectedEntries()) {
                if (action->text() == QString::fromUtf8(entry.text)) standard = entry.standard;
            }
            for (const QKeySequence& key : action->shortcuts()) {
                // Alt with a letter or a digit is an access key of the window's own controls.
                const Qt::Key pressed = key[0].key();
                const bool letterOrDigit =
                    (pressed >= Qt::Key_A && pressed <= Qt::Key_Z) || (pressed >= Qt::Key_0 && pressed <= Qt::Key_9);
                QVERIFY2(!(key[0].keyboardModifiers() & Qt::AltModifier) || !letterOrDigit, qPrintable(key.toString()));
                for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k) {
                    if (k == standard) continue;
                    const auto bound = QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(k));
                    QVERIFY2(!bound.contains(key), qPrintable(QStringLiteral("%1 of \"%2\" is standard key %3")
                                                                  .arg(key.toString(), action->text())
                                                                  .arg(k)));
                }
            }
        }
    }

    // The entries' keys work from a window of an addition as from the main
    // window: each opens its window, or the user guide, over the one active.
    void keysWorkFromEveryAddition_data()
    {
        QTest::addColumn<QKeySequence>("open");
        QTest::addColumn<QKeySequence>("press");
        QTest::addColumn<QString>("shows");  // the window that opens; empty for the guide
        QTest::newRow("Ctrl+J in Find Food")
            << QKeySequence(QStringLiteral("Ctrl+F")) << QKeySequence(QStringLiteral("Ctrl+J"))
            << QStringLiteral("quickAddDialog");
        QTest::newRow("Ctrl+F in Today's Entries")
            << QKeySequence(QStringLiteral("Ctrl+Shift+E")) << QKeySequence(QStringLiteral("Ctrl+F"))
            << QStringLiteral("findFoodWindow");
        QTest::newRow("Ctrl+Shift+E in the History Chart")
            << QKeySequence(QStringLiteral("Ctrl+Shift+H")) << QKeySequence(QStringLiteral("Ctrl+Shift+E"))
            << QStringLiteral("entriesWindow");
        QTest::newRow("Ctrl+Shift+H in Quick Add")
            << QKeySequence(QStringLiteral("Ctrl+J")) << QKeySequence(QStringLiteral("Ctrl+Shift+H"))
            << QStringLiteral("frmHistoryChart");
        QTest::newRow("Ctrl+Shift+M in Today's Entries")
            << QKeySequence(QStringLiteral("Ctrl+Shift+E")) << QKeySequence(QStringLiteral("Ctrl+Shift+M"))
            << QStringLiteral("mealsWindow");
        QTest::newRow("Ctrl+J in Meals") << QKeySequence(QStringLiteral("Ctrl+Shift+M"))
                                         << QKeySequence(QStringLiteral("Ctrl+J")) << QStringLiteral("quickAddDialog");
        QTest::newRow("Ctrl+Shift+O in Today's Entries")
            << QKeySequence(QStringLiteral("Ctrl+Shift+E")) << QKeySequence(QStringLiteral("Ctrl+Shift+O"))
            << QStringLiteral("myFoodsWindow");
        QTest::newRow("Ctrl+F in My Foods")
            << QKeySequence(QStringLiteral("Ctrl+Shift+O")) << QKeySequence(QStringLiteral("Ctrl+F"))
            << QStringLiteral("findFoodWindow");
        QTest::newRow("Ctrl+Shift+J in the History Chart")
            << QKeySequence(QStringLiteral("Ctrl+Shift+H")) << QKeySequence(QStringLiteral("Ctrl+Shift+J"))
            << QStringLiteral("journalWindow");
        QTest::newRow("Ctrl+J in the Journal")
            << QKeySequence(QStringLiteral("Ctrl+Shift+J")) << QKeySequence(QStringLiteral("Ctrl+J"))
            << QStringLiteral("quickAddDialog");
        QTest::newRow("F1 in the History Chart")
            << QKeySequence(QStringLiteral("Ctrl+Shift+H")) << QKeySequence(QStringLiteral("F1")) << QString();
    }

    void keysWorkFromEveryAddition()
    {
        QFETCH(QKeySequence, open);
        QFETCH(QKeySequence, press);
        QFETCH(QString, shows);
        m_fixture->writeTable({"\"Breads\",\"Rye\",1,\"slice\",3"});
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        const qsizetype shown = m_fixture->messages.size();
        QTest::keySequence(&window, open);
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &window);
        QWidget* addition = QApplication::activeWindow();

        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : addition, press);

        if (shows.isEmpty()) {
            QCOMPARE(m_fixture->messages.size(), shown + 1);
            QCOMPARE(m_fixture->messages.last().title, QStringLiteral("User Guide"));
        } else {
            auto* opened = window.findChild<QWidget*>(shows);
            QVERIFY(opened);
            QTRY_VERIFY(opened->isVisible());
            QVERIFY(addition->isVisible());
        }
    }

    // Each window of an addition opens wholly on the screen, every control
    // of it in sight, and beside the main window wherever the screen has room
    // for the two side by side or one above the other.
    void additionsOpenBesideTheMainWindow_data()
    {
        QTest::addColumn<QKeySequence>("open");
        QTest::newRow("Find Food") << QKeySequence(QStringLiteral("Ctrl+F"));
        QTest::newRow("Quick Add") << QKeySequence(QStringLiteral("Ctrl+J"));
        QTest::newRow("Today's Entries") << QKeySequence(QStringLiteral("Ctrl+Shift+E"));
        QTest::newRow("History Chart") << QKeySequence(QStringLiteral("Ctrl+Shift+H"));
        QTest::newRow("Journal") << QKeySequence(QStringLiteral("Ctrl+Shift+J"));
        QTest::newRow("My Foods") << QKeySequence(QStringLiteral("Ctrl+Shift+O"));
        QTest::newRow("Meals") << QKeySequence(QStringLiteral("Ctrl+Shift+M"));
    }

    void additionsOpenBesideTheMainWindow()
    {
        QFETCH(QKeySequence, open);
        m_fixture->writeTable({"\"Breads\",\"Rye\",1,\"slice\",3"});
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        // In the middle of the screen, as a window manager puts it.
        const QRect available = window.screen()->availableGeometry();
        window.move(available.center() - window.frameGeometry().center() + window.frameGeometry().topLeft());
        QTest::keySequence(&window, open);
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &window);
        const QWidget& addition = *QApplication::activeWindow();

        const QRect screen = window.screen()->availableGeometry();
        const QRect main = window.frameGeometry();
        const QRect placed = addition.frameGeometry();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())
                                                         .arg(screen.width())
                                                         .arg(screen.height())));
        for (const QWidget* control : addition.findChildren<QWidget*>()) {
            if (!control->isVisible() || control->isWindow()) continue;
            const QRect shown(control->mapToGlobal(QPoint()), control->size());
            QVERIFY2(screen.contains(shown), qPrintable(control->objectName()));
        }
        // Where a side has room for the window at its least size, it lies there.
        const QSize least = addition.minimumSizeHint().expandedTo(addition.minimumSize());
        const bool roomBeside =
            least.width() <= screen.right() - main.right() || least.width() <= main.left() - screen.left() ||
            least.height() <= screen.bottom() - main.bottom() || least.height() <= main.top() - screen.top();
        if (roomBeside) QVERIFY(!placed.intersects(main));
    }

    // Every access key (Alt+letter) of an addition's window is its own: two
    // controls of one window never share one, and none is the letter of a
    // text field's typing.
    void accessKeysAreUniqueInEveryAddition_data() { additionsOpenBesideTheMainWindow_data(); }

    void accessKeysAreUniqueInEveryAddition()
    {
        QFETCH(QKeySequence, open);
        m_fixture->writeTable({"\"Breads\",\"Rye\",1,\"slice\",3"});
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::keySequence(&window, open);
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != &window);
        QWidget& addition = *QApplication::activeWindow();
        QMap<QKeySequence, QString> taken;
        QStringList twice;
        const auto take = [&](const QString& text, const QString& owner) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty()) return;
            if (taken.contains(key)) twice << taken.value(key) + u" and "_s + owner;
            taken.insert(key, owner);
        };
        for (const QAbstractButton* button : addition.findChildren<QAbstractButton*>()) {
            take(button->text(), button->text());
        }
        for (const QLabel* label : addition.findChildren<QLabel*>()) {
            if (label->buddy()) take(label->text(), label->text());
        }
        for (const QGroupBox* box : addition.findChildren<QGroupBox*>()) take(box->title(), box->title());
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u"; "_s)));
    }

    // Opened one after another, the additions lie clear of the main window
    // and of each other where the screen has room: the Journal window is not
    // hidden under Today's Entries, nor Export under either.
    void additionsOpenClearOfEachOther()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        const QRect available = window.screen()->availableGeometry();
        if (available.width() < 1280 || available.height() < 1024)
            QSKIP("needs a screen of 1280 x 1024 (its CTest entry)");
        window.move(available.center() - window.frameGeometry().center() + window.frameGeometry().topLeft());
        QAction* journal = menuEntry(window, QStringLiteral("&Journal..."));
        QAction* exporting = menuEntry(window, QStringLiteral("E&xport..."));
        QTRY_VERIFY(journal->isEnabled() && exporting->isEnabled());
        QList<QPair<QString, QWidget*>> opened;
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(window.entriesWindow() && window.entriesWindow()->isVisible());
        opened.append({QStringLiteral("Today's Entries"), window.entriesWindow()});
        journal->trigger();
        QTRY_VERIFY(window.journalWindow() && window.journalWindow()->isVisible());
        opened.append({QStringLiteral("Journal"), window.journalWindow()});
        exporting->trigger();
        QTRY_VERIFY(window.exportDialog() && window.exportDialog()->isVisible());
        opened.append({QStringLiteral("Export"), window.exportDialog()});

        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        const QRect main = window.frameGeometry();
        for (qsizetype i = 0; i < opened.size(); ++i) {
            const QRect placed = opened[i].second->frameGeometry();
            QVERIFY2(available.contains(placed), qPrintable(opened[i].first + u" at "_s + text(placed)));
            QVERIFY2(!placed.intersects(main), qPrintable(opened[i].first + u" at "_s + text(placed) +
                                                          u" covers the main window at "_s + text(main)));
            for (qsizetype j = 0; j < i; ++j) {
                const QRect other = opened[j].second->frameGeometry();
                QVERIFY2(!placed.intersects(other),
                         qPrintable(opened[i].first + u" at "_s + text(placed) + u" covers "_s + opened[j].first +
                                    u" at "_s + text(other)));
            }
        }
    }

    // Every addition keeps a width of its own, whatever the length of the
    // names it shows: with a food of 351 characters today, on an earlier
    // day, in the table, in My Foods and in a meal, and a step of it to
    // undo, it opens as wide as with a short name, wholly on the screen.
    void additionsKeepTheirWidthWithLongNames_data() { additionsOpenBesideTheMainWindow_data(); }

    void additionsKeepTheirWidthWithLongNames()
    {
        QFETCH(QKeySequence, open);
        const auto openedWith = [&](const std::string& name) -> QRect {
            m_fixture = std::make_unique<WindowFixture>();
            m_fixture->writeTable({"\"Breads\",\"" + name + "\",1,\"slice\",3"});
            m_fixture->writeRecord([&name](DayLedger& ledger, DietRecords& records) {
                ledger.TodayTotal = 14;
                ledger.DayCount = 1;
                ledger.DailyTotals[0] = 7;
                records.Today.Count = 2;
                records.Today.Entries[0] = {name, 7};
                records.Today.Entries[1] = {"Egg", 7};
                records.Prev.Count = 1;
                records.Prev.Entries[0] = {name, 7};
            });
            m_fixture->writeFile("myfoods.txt", "\"Dairy\",\"" + name + "\",1,\"oz\",9\r\n");
            m_fixture->writeFile("meals.txt", "\"" + name + "\",1\r\n\"" + name + "\",7\r\n");
            if (!m_fixture->start()) return {};
            frmVeltrano& window = m_fixture->window();
            QTest::keySequence(&window, open);
            if (!QTest::qWaitFor(
                    [&] { return QApplication::activeWindow() && QApplication::activeWindow() != &window; }))
                return {};
            QWidget& addition = *QApplication::activeWindow();
            // A step to undo, named by its food, while the window shows.
            if (auto* today = addition.findChild<QTreeWidget*>(QStringLiteral("todayList"))) {
                today->setFocus();
                today->setCurrentItem(today->topLevelItem(0));
                QTest::keyClick(today, Qt::Key_Delete);
                QCoreApplication::processEvents();
            }
            const QRect screen = addition.screen()->availableGeometry();
            const QRect placed = addition.frameGeometry();
            if (!screen.contains(placed))
                qWarning("%d,%d %dx%d lies off the screen", placed.x(), placed.y(), placed.width(), placed.height());
            return screen.contains(placed) ? placed : QRect();
        };
        const QRect shortName = openedWith("Oats");
        QVERIFY(shortName.isValid());
        const QRect longName = openedWith(std::string(351, 'W'));
        QVERIFY(longName.isValid());
        QCOMPARE(longName.width(), shortName.width());
    }

    void entriesThatCannotActAreDisabled()
    {
        const frmVeltrano& window = m_fixture->build();
        const QList<QAction*> entries = contextMenu(window)->actions();
        // Nothing to take back or do again at the start of a run.
        QVERIFY(entries[0]->isVisible() && !entries[0]->isEnabled());
        QVERIFY(entries[1]->isVisible() && !entries[1]->isEnabled());
        QVERIFY(entries[3]->isEnabled());
    }

    void opensOnARightClickAnywhere_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Label2", "txtBudget", "lblTotal", "lstFoodGroup", "cmdExit", "Label1"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void opensOnARightClickAnywhere()
    {
        QFETCH(QString, control);
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* widget = window.findChild<QWidget*>(control);
        QVERIFY(widget);
        QContextMenuEvent event(QContextMenuEvent::Mouse, widget->rect().center(),
                                widget->mapToGlobal(widget->rect().center()));
        QCoreApplication::sendEvent(widget, &event);
        QMenu* menu = contextMenu(window);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
    }

    void shiftF10OpensItFromTheKeyboard()
    {
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(contextMenu(window)->isVisible());
        contextMenu(window)->close();
    }

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
