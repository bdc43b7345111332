// The list box: its entries, and when it raises Click, GotFocus and LostFocus.

#include <optional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/list_box.h"
#include "widget_support.h"

using veltrano::ListBox;
using veltrano::test::clickRow;
using veltrano::test::doubleClickRow;
using veltrano::test::entriesOf;
using veltrano::test::texts;

namespace {

// A window with a text box and a list box of three entries.
struct Host {
    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        // The box goes in before the list, so Tab leads from it to the list, which the focus steps
        // of the tests rely on.
        layout->addWidget(box);
        layout->addWidget(list);
        list->writeFromStart({"Breads", "Dairy", "Fruits"});
        window.resize(200, 300);
    }
    QWidget window;
    // Once added to the layout, both controls are children of window, which deletes them. These
    // pointers do not own them.
    QLineEdit* box = new QLineEdit;
    ListBox* list = new ListBox;
};

}  // namespace

class ListBoxTest final : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so entries and choices never
    // carry over. The window must be active before focus can move within it, and starting on the
    // box leaves the list without focus until a test gives it.
    void init()
    {
        m_host.emplace();
        m_host->window.show();
        QApplication::setActiveWindow(&m_host->window);
        QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
        m_host->box->setFocus();
    }
    void cleanup() { m_host.reset(); }

    void entriesAreWrittenFromTheStart()
    {
        ListBox& list = *m_host->list;
        list.writeFromStart({"Rye", "Wheat", "White", "Oats"});
        QCOMPARE(entriesOf(list), texts({"Rye", "Wheat", "White", "Oats"}));
        list.writeFromStart({"Milk"});
        QCOMPARE(entriesOf(list), texts({"Milk", "Wheat", "White", "Oats"}));
        list.writeFromStart({"Bran", "Cheese"});
        QCOMPARE(entriesOf(list), texts({"Bran", "Cheese", "White", "Oats"}));
        // Five entries over four: the first four are replaced and the fifth is appended.
        list.writeFromStart({"Milk", "Cheese", "", "Oats", "Yogurt"});
        QCOMPARE(entriesOf(list), texts({"Milk", "Cheese", "", "Oats", "Yogurt"}));
        list.removeFirst(1);
        QCOMPARE(entriesOf(list), texts({"Cheese", "", "Oats", "Yogurt"}));
        list.removeFirst(2);
        QCOMPARE(entriesOf(list), texts({"Oats", "Yogurt"}));
        list.removeFirst(5);
        QCOMPARE(list.count(), 0);
        // An index past the end or below 0 gives an empty entry; at this point the list itself is
        // empty too.
        QCOMPARE(list.entry(4), std::string_view());
        QCOMPARE(list.entry(-1), std::string_view());
    }

    void entriesShowTheirBytesAsText()
    {
        ListBox& list = *m_host->list;
        list.writeFromStart({"Caf\xc3\xa9 au lait", "Cr\xe8me"});
        QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("Caf\u00e9 au lait"));
        QCOMPARE(list.model()->index(1, 0).data().toString(), QStringLiteral("Cr\u00e8me"));
        // Decoding happens only for showing. The model reads the lone E8 as Windows-1252, while
        // entry() gives back the byte as it was written.
        QCOMPARE(list.entry(1), std::string_view("Cr\xe8me"));
    }

    void manyEntriesAreWrittenInOneChange()
    {
        ListBox& list = *m_host->list;
        veltrano::TextList entries;
        for (int i = 0; i < 16000; ++i) entries.push_back("Rye");
        QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        list.writeFromStart(entries);
        QCOMPARE(list.count(), 16000);
        // Three of the 16000 entries replace those of the Host and 15997 are new. Each part
        // reaches the views as one signal, where a signal per entry would make them update
        // thousands of times.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void aLongListReachesItsLastEntryAtOnce()
    {
        ListBox& list = *m_host->list;
        veltrano::TextList entries;
        for (int i = 0; i < 16000; ++i) entries.push_back(std::to_string(i));
        list.writeFromStart(entries);
        QSignalSpy spy(&list, &ListBox::Click);
        // The key comes before the list has had the time to lay all of itself out.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.selectedIndex(), 15999);
        QCOMPARE(spy.count(), 1);
        const QModelIndex last = list.model()->index(15999, 0);
        // Keeps the event loop running until the condition holds or the time is up, as layout and
        // scrolling may finish after the key has been handled.
        QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(last)));
        QCOMPARE(list.indexAt(list.visualRect(last).center()), last);
        QCOMPARE(last.data().toString(), QStringLiteral("15999"));
    }

    void theUserRaisesClick_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("clicks");
        // The selected row at the end, counted from 0, with -1 for none. The clicks column counts
        // the signals over all steps together.
        QTest::addColumn<int>("chosen");

        QTest::newRow("mouse click on an entry") << "click 1" << 1 << 1;
        QTest::newRow("click on the entry already chosen") << "choose 1, click 1" << 1 << 1;
        QTest::newRow("double click") << "double 2" << 1 << 2;
        // With nothing chosen, the first Down chooses the first entry.
        QTest::newRow("arrow key") << "focus, down" << 1 << 0;
        QTest::newRow("two arrow keys") << "focus, down, down" << 2 << 1;
        QTest::newRow("arrow key after a choice") << "choose 1, focus, down" << 1 << 2;
        QTest::newRow("end key") << "focus, end" << 1 << 2;
        QTest::newRow("gaining the focus") << "focus" << 0 << -1;
        QTest::newRow("program chooses") << "choose 2" << 0 << 2;
        QTest::newRow("program writes") << "choose 1, write" << 0 << 1;
        QTest::newRow("program removes the chosen entry") << "choose 0, remove" << 0 << -1;
        // The choice stays with its entry, which moves from row 2 to row 1, and the move raises no
        // Click.
        QTest::newRow("program removes an entry before it") << "choose 2, remove" << 0 << 1;
    }

    void theUserRaisesClick()
    {
        QFETCH(QString, action);
        QFETCH(int, clicks);
        QFETCH(int, chosen);
        ListBox& list = *m_host->list;
        QSignalSpy spy(&list, &ListBox::Click);
        for (const QString& step : action.split(QStringLiteral(", "))) {
            const QStringList words = step.split(QLatin1Char(' '));
            // A step without a row, such as "down", has no second word; value(1) then gives an
            // empty string and the row is 0, unused by that step.
            const int row = words.value(1).toInt();
            if (words[0] == QStringLiteral("click")) QVERIFY(clickRow(list, row));
            if (words[0] == QStringLiteral("double")) QVERIFY(doubleClickRow(list, row));
            if (words[0] == QStringLiteral("choose")) list.setSelectedIndex(row);
            // Sent to the box, which holds the focus since init, so the list gains it the way a
            // user would give it.
            if (words[0] == QStringLiteral("focus")) QTest::keyClick(m_host->box, Qt::Key_Tab);
            if (words[0] == QStringLiteral("down")) QTest::keyClick(&list, Qt::Key_Down);
            if (words[0] == QStringLiteral("end")) QTest::keyClick(&list, Qt::Key_End);
            if (words[0] == QStringLiteral("write")) list.writeFromStart({"Rye", "Wheat"});
            if (words[0] == QStringLiteral("remove")) list.removeFirst(1);
        }
        QCOMPARE(spy.count(), clicks);
        QCOMPARE(list.selectedIndex(), chosen);
    }

    void focusMovesRaiseGotAndLostFocus()
    {
        ListBox& list = *m_host->list;
        QSignalSpy got(&list, &ListBox::GotFocus);
        QSignalSpy lost(&list, &ListBox::LostFocus);
        QTest::keyClick(m_host->box, Qt::Key_Tab);
        QCOMPARE(got.count(), 1);
        m_host->box->setFocus();
        QCOMPARE(lost.count(), 1);

        // A switch to another window is no move between controls.
        list.setFocus();
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(&m_host->window);
        QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
        // One from the Tab key and one from setFocus; leaving for the other window and coming back
        // add to neither count.
        QCOMPARE(got.count(), 2);
        QCOMPARE(lost.count(), 1);
    }

private:
    // Holds a window only while a test function runs: init fills it and cleanup destroys it with
    // its controls.
    std::optional<Host> m_host;
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
