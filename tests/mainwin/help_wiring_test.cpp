// Help from the main window: the About box names the version and the files in
// use, and F1 hands the installed user guide to the desktop's viewer.

#include <filesystem>
#include <fstream>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QUrl>

#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the expected paths are right only where
// path.string() yields UTF-8.
QString shownPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

// Qt Test runs init and cleanup around every data row, so a row works on its own fixture. Within a
// row, files and fixture settings are put in place first, and only then is the window started.
class HelpWiringTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture.emplace();
        m_fixture->writeFile("record.dat", recordFile("2026-12-22", "100", "20"));
    }
    // This runs even when a failed QVERIFY has left the test function early, so the fixture does
    // not outlive its row.
    void cleanup() { m_fixture.reset(); }

    void aboutNamesTheFilesInUse_data()
    {
        QTest::addColumn<bool>("ownTable");
        QTest::addColumn<bool>("shippedTable");
        QTest::addColumn<QString>("table");  // under the work folder, or the text shown
        // Both tables exist here, and the user's own must win over the shipped one.
        QTest::newRow("the user's own table") << true << true << "proteintable.txt";
        QTest::newRow("the shipped table") << false << true << "shipped/proteintable.txt";
        QTest::newRow("no table") << false << false << "";
    }

    void aboutNamesTheFilesInUse()
    {
        QFETCH(bool, ownTable);
        QFETCH(bool, shippedTable);
        QFETCH(QString, table);
        const std::filesystem::path folder = m_fixture->folder();
        if (ownTable) m_fixture->writeFile("proteintable.txt", "\"Breads\",\"Rye\",1,\"slice\",3\r\n");
        // Set in every row, so in the "no table" row it names a folder that was never created.
        m_fixture->shippedTableFolder = folder / "shipped";
        if (shippedTable) {
            // An ofstream does not create folders, so this comes first. The temporary stream below
            // closes at the end of its statement, which puts the text on disk before the window
            // starts.
            std::filesystem::create_directories(folder / "shipped");
            std::ofstream(folder / "shipped" / "proteintable.txt") << "\"Dairy\",\"Milk\",8,\"oz\",8\r\n";
        }
        QVERIFY(m_fixture->start());
        QAction* about = menuEntry(m_fixture->window(), QStringLiteral("About Veltrano"));
        QVERIFY(about);
        QVERIFY(about->shortcuts().isEmpty());
        about->trigger();

        // QCOMPARE returns on a mismatch, so the index below is reached only with exactly one
        // message.
        QCOMPARE(m_fixture->messages.size(), 1);
        const Message& shown = m_fixture->messages[0];
        QCOMPARE(shown.title, QStringLiteral("About Veltrano"));
        // The macro must expand to a string literal, because it is joined to the text before it at
        // compile time.
        QVERIFY2(shown.text.contains(QStringLiteral("Veltrano " VELTRANO_EXPECTED_VERSION)), qPrintable(shown.text));
        QVERIFY(shown.text.contains(QStringLiteral("MIT licence")));
        QVERIFY2(shown.text.contains(QStringLiteral("Record file: ") + shownPath(folder / "record.dat")),
                 qPrintable(shown.text));
        const QString expectedTable =
            table.isEmpty() ? QStringLiteral("none found; the food lists need proteintable.txt beside the record file")
                            : shownPath(folder / table.toStdString());
        QVERIFY2(shown.text.contains(QStringLiteral("Food table: ") + expectedTable), qPrintable(shown.text));
        // Showing it changes no file.
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "100", "20"));
    }

    void userGuide_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("viewerOpens");
        QTest::addColumn<QString>("message");  // %1: the guide's path
        QTest::newRow("opened") << true << true << QString();
        QTest::newRow("no viewer") << true << false << "No program opened the user guide: it is %1.";
        // The viewer would open here, so the message can only come from the missing guide.
        QTest::newRow("not installed") << false << true << "The user guide is not installed: it belongs in %1.";
    }

    void userGuide()
    {
        QFETCH(bool, installed);
        QFETCH(bool, viewerOpens);
        QFETCH(QString, message);
        const std::filesystem::path guide = m_fixture->folder() / "share" / "doc" / "veltrano" / "user-guide.md";
        if (installed) {
            std::filesystem::create_directories(guide.parent_path());
            std::ofstream(guide) << "# Veltrano\n";
        }
        m_fixture->viewerOpens = viewerOpens;
        QVERIFY(m_fixture->start());
        QVERIFY(menuEntry(m_fixture->window(), QStringLiteral("User Guide")));
        // The key goes to whichever widget has the focus, so F1 has to work from there and not
        // only through the menu entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

        // What counts is whether the guide exists: the "no viewer" row still expects one URL,
        // handed over before the refusal is reported.
        const QList<QUrl> handed = installed ? QList<QUrl>{QUrl::fromLocalFile(shownPath(guide))} : QList<QUrl>{};
        QCOMPARE(m_fixture->openedUrls, handed);
        // Whole lists are compared, so an extra message fails too; "opened" expects none.
        const QList<Message> shown =
            message.isEmpty() ? QList<Message>{}
                              : QList<Message>{{message.arg(shownPath(guide)), QStringLiteral("User Guide"), true}};
        QCOMPARE(m_fixture->messages, shown);
    }

private:
    // Optional because Qt Test keeps one test object for all rows, while the fixture is rebuilt
    // for each.
    std::optional<WindowFixture> m_fixture;
};

QTEST_MAIN(HelpWiringTest)
#include "help_wiring_test.moc"
