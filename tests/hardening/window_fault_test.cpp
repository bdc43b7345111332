// What the user sees when the disk or the folder lets the main window down: a
// save that fails on a full disk or in a read-only folder, and a damaged or
// unreadable record file that cannot be moved aside. The window says why in
// its "Data File Error" message, keeps the old bytes and goes on.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "journal_support.h"
#include "ledger/record_file.h"
#include "ledger/today_edits.h"
#include "temp_folder.h"
#include "ui/list_box.h"
#include "private_mounts.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kErrorTitle = QStringLiteral("Data File Error");

// How the work folder fails the window.
enum class DiskFault { FullDisk, ReadOnlyFolder };

// What the window says once at start in a folder mounted read-only.
Message readOnlyNotice(const std::filesystem::path& folder)
{
    return {QStringLiteral("The record file ") + pathText(folder / "record.dat") +
                QStringLiteral(" cannot be saved (cannot write in ") + pathText(folder) +
                QStringLiteral(": Read-only file system).\nVeltrano starts, but the changes you make are kept in "
                               "memory only and are lost when it ends."),
            QStringLiteral("Data File Error"), false};
}

}  // namespace

// Declared before the first use of the metatype: a declaration after it
// is an error that only an optimised build reports.
Q_DECLARE_METATYPE(DiskFault)

namespace {

// Makes `fault` happen in the fixture's folder until it goes.
class FaultInFolder {
public:
    FaultInFolder(DiskFault fault, const std::filesystem::path& folder) : m_filler(folder / "filler")
    {
        if (fault == DiskFault::ReadOnlyFolder) {
            m_readOnly.emplace(Mounted::readOnly(folder));
            return;
        }
        // The folder is a small disk of its own: fill what it has left.
        const int fd = ::open(m_filler.c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    ~FaultInFolder()
    {
        std::error_code ignored;
        std::filesystem::remove(m_filler, ignored);
    }
    FaultInFolder(const FaultInFolder&) = delete;
    FaultInFolder& operator=(const FaultInFolder&) = delete;

private:
    std::filesystem::path m_filler;
    std::optional<Mounted> m_readOnly;
};

}  // namespace

class WindowFaultTest : public QObject {
    Q_OBJECT

public:
    explicit WindowFaultTest(std::string whyNoMounts) : m_whyNoMounts(std::move(whyNoMounts)) {}

private slots:
    void initTestCase()
    {
        if (!m_whyNoMounts.empty()) QSKIP(m_whyNoMounts.c_str());
    }

    void init()
    {
        m_fixture.emplace();
        QVERIFY(m_fixture->valid());
        // Every case works on a small disk of its own, mounted over the fixture's folder.
        m_disk.emplace(Mounted::smallDisk(m_fixture->folder(), "256k"));
    }

    void cleanup()
    {
        m_fixture->window().close();
        m_disk.reset();
        m_fixture.reset();
    }

    void failedSaveSaysWhyAndKeepsTheOldBytes_data()
    {
        QTest::addColumn<DiskFault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("outlook");  // what the message says becomes of the figures
        QTest::newRow("disk full") << DiskFault::FullDisk << QStringLiteral("No space left on device")
                                   << QStringLiteral(
                                          "Your figures are kept in memory and will be saved at the next "
                                          "change.");
        // No promise of a save that the folder cannot take.
        QTest::newRow("read-only folder") << DiskFault::ReadOnlyFolder << QStringLiteral("Read-only file system")
                                          << QStringLiteral(
                                                 "Your figures are kept in memory, but cannot be saved "
                                                 "until the folder can be written again.");
    }

    void failedSaveSaysWhyAndKeepsTheOldBytes()
    {
        QFETCH(DiskFault, fault);
        QFETCH(QString, reason);
        QFETCH(QString, outlook);
        const std::string old = recordFile("2026-12-22", "700", "35", {60, 70});
        m_fixture->writeFile("record.dat", old);
        QVERIFY(m_fixture->start());
        QCOMPARE(m_fixture->messages, QList<Message>{});
        auto* budget = findControl<QLineEdit>(m_fixture->window(), "txtBudget");
        {
            const FaultInFolder failing(fault, m_fixture->folder());
            budget->clear();
            QTest::keyClicks(budget, QStringLiteral("800"));
            QTest::keyClick(budget, Qt::Key_Return);
        }

        const QString file = pathText(m_fixture->recordFile());
        QCOMPARE(m_fixture->messages.size(), 1);
        for (const Message& message : m_fixture->messages) {
            QCOMPARE(message, (Message{QStringLiteral("The record file ") + file +
                                           QStringLiteral(" could not be saved: cannot write ") + file +
                                           QStringLiteral(": ") + reason + QStringLiteral(".\n") + outlook,
                                       kErrorTitle, true}));
        }
        QCOMPARE(m_fixture->recordBytes(), old);
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblBalance")->text(), QStringLiteral("765"));

        // With the fault gone, the next change saves what memory holds.
        m_fixture->messages.clear();
        QTest::keyClick(budget, Qt::Key_Return);
        QCOMPARE(m_fixture->messages, QList<Message>{});
        QCOMPARE(m_fixture->recordBytes(), recordFile("2026-12-22", "800", "35", {60, 70}));
    }

    // Changes made while saves fail stay in memory through a group click, and
    // the next change once the fault is gone saves them all.
    void changesOutliveFailedSaves_data() { failedSaveSaysWhyAndKeepsTheOldBytes_data(); }

    void changesOutliveFailedSaves()
    {
        QFETCH(DiskFault, fault);
        QFETCH(QString, reason);
        QFETCH(QString, outlook);
        const std::string old = recordFile("2026-12-22", "700", "0");
        m_fixture->writeFile("record.dat", old);
        m_fixture->writeFile("proteintable.txt",
                             "\"Meats\",\"Chicken\",3,\"oz\",21\r\n\"Meats\",\"Tuna\",3,\"oz\",22\r\n");
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        auto* groups = findControl<ListBox>(window, "lstFoodGroup");
        auto* items = findControl<ListBox>(window, "lstFoodItem");
        const auto add = [&](int item) {
            // Row 4 is Meats.
            if (!clickRow(*groups, 4) || !clickRow(*items, item)) return false;
            QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
            return true;
        };
        const auto figures = [&]() -> QString {
            return findControl<QLabel>(window, "lblTotal")->text() + QLatin1Char('/') +
                   findControl<QLabel>(window, "lblBalance")->text();
        };
        const QString file = pathText(m_fixture->recordFile());
        const Message failed{QStringLiteral("The record file ") + file +
                                 QStringLiteral(" could not be saved: cannot write ") + file + QStringLiteral(": ") +
                                 reason + QStringLiteral(".\n") + outlook,
                             kErrorTitle, true};

        std::optional<FaultInFolder> failing;
        failing.emplace(fault, m_fixture->folder());
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("150"));
        QTest::keyClick(budget, Qt::Key_Return);
        // One entry, one message, though Enter also moves the focus on.
        QCOMPARE(m_fixture->messages, QList<Message>{failed});
        QCOMPARE(figures(), QStringLiteral("0/150"));
        QCOMPARE(m_fixture->recordBytes(), old);

        QVERIFY(add(0));
        QCOMPARE(m_fixture->messages, (QList<Message>{failed, failed}));
        QCOMPARE(figures(), QStringLiteral("21/129"));
        QCOMPARE(m_fixture->recordBytes(), old);

        QVERIFY(add(1));
        QCOMPARE(m_fixture->messages, (QList<Message>{failed, failed, failed}));
        QCOMPARE(figures(), QStringLiteral("43/107"));
        QCOMPARE(m_fixture->recordBytes(), old);

        // Space freed: a group click does not bring the old file back.
        failing.reset();
        m_fixture->messages.clear();
        QVERIFY(clickRow(*groups, 4));
        QCOMPARE(m_fixture->messages, QList<Message>{});
        QCOMPARE(figures(), QStringLiteral("43/107"));
        QCOMPARE(budget->text(), QStringLiteral("150"));
        QCOMPARE(m_fixture->recordBytes(), old);

        QVERIFY(clickRow(*items, 0));
        QTest::mouseClick(findControl<QPushButton>(window, "cmdCalc"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages, QList<Message>{});
        QCOMPARE(figures(), QStringLiteral("64/86"));
        QCOMPARE(m_fixture->recordBytes(), std::string("#2026-12-22#,150,64,0\r\n"
                                                       "3\r\n\"Chicken\",21\r\n\"Tuna\",22\r\n\"Chicken\",21\r\n"
                                                       "0\r\n0\r\n0\r\n"));
    }

    // A folder that cannot be written is told once, at start. Steps that change
    // no figure, and Exit with nothing changed, say and ask nothing; a change
    // is promised no save, and the close box asks before losing it.
    void readOnlyFolderIsToldOnceAtStart()
    {
        const std::string old = recordFile("2026-12-22", "700", "35", {60, 70});
        m_fixture->writeFile("record.dat", old);
        m_fixture->writeFile("proteintable.txt", "\"Dairy\",\"Milk\",8,\"fl oz\",8\r\n");
        const FaultInFolder readOnly(DiskFault::ReadOnlyFolder, m_fixture->folder());
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        const QList<Message> notice{readOnlyNotice(m_fixture->folder())};
        QCOMPARE(m_fixture->messages, notice);

        // Leaving the budget box saves the budget it holds; a group click reads the file.
        auto* budget = findControl<QLineEdit>(window, "txtBudget");
        QTest::keyClick(budget, Qt::Key_Tab);
        QVERIFY(clickRow(*findControl<ListBox>(window, "lstFoodGroup"), 1));
        QCOMPARE(m_fixture->messages, notice);
        const bool ended = exitEndsTheLoop(window);
        QCOMPARE(m_fixture->questions, QList<Message>{});
        QVERIFY(ended);
        QCOMPARE(m_fixture->messages, notice);

        budget->setFocus();
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("800"));
        QTest::keyClick(budget, Qt::Key_Return);
        const QString file = pathText(m_fixture->recordFile());
        const Message failed{QStringLiteral("The record file ") + file +
                                 QStringLiteral(" could not be saved: cannot write ") + file +
                                 QStringLiteral(": Read-only file system.\nYour figures are kept in memory, but "
                                                "cannot be saved until the folder can be written again."),
                             kErrorTitle, true};
        QCOMPARE(m_fixture->messages, notice + QList<Message>{failed});
        QVERIFY(window.close());
        QCOMPARE(m_fixture->questions.size(), 1);
        QVERIFY2(
            m_fixture->questions[0].text.endsWith(QStringLiteral("a budget of 800, today's total of 35 (0 entries) "
                                                                 "and a balance of 765.")),
            qPrintable(m_fixture->questions[0].text));
        QCOMPARE(m_fixture->recordBytes(), old);
    }

    void fileThatCannotBeMovedAsideIsLeftAlone_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged first line") << false << QStringLiteral("line 1: no date of the form #yyyy-mm-dd#");
        QTest::newRow("folder in place of the file")
            << true << QStringLiteral("cannot be opened: it is a folder, not a file");
    }

    // In a read-only folder the damaged file can be neither moved aside nor
    // replaced: the window says so, starts from a new record in memory and
    // never writes over the file.
    void fileThatCannotBeMovedAsideIsLeftAlone()
    {
        QFETCH(bool, folderInPlace);
        QFETCH(QString, damage);
        const std::string damaged = "2026-12-22,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n";
        if (folderInPlace) {
            std::filesystem::create_directory(m_fixture->recordFile());
            m_fixture->writeFile("record.dat/inside", damaged);
        } else {
            m_fixture->writeFile("record.dat", damaged);
        }
        const FaultInFolder readOnly(DiskFault::ReadOnlyFolder, m_fixture->folder());
        QVERIFY(m_fixture->start());

        const QString file = pathText(m_fixture->recordFile());
        const QString notMoved = QStringLiteral("cannot rename ") + file + QStringLiteral(": Read-only file system");
        QCOMPARE(m_fixture->messages,
                 (QList<Message>{readOnlyNotice(m_fixture->folder()),
                                 (Message{QStringLiteral("The record file ") + file + QStringLiteral(" is damaged (") +
                                              damage + QStringLiteral(").\nIt could not be moved aside (") + notMoved +
                                              QStringLiteral("), so it is left as it is and not written over. "
                                                             "Veltrano starts with a new record that is kept in memory "
                                                             "only."),
                                          kErrorTitle, false})}));
        QCOMPARE(findControl<QLineEdit>(m_fixture->window(), "txtBudget")->text(), QStringLiteral("700"));
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblBalance")->text(), QStringLiteral("700"));

        // Each save says why it does not happen, and the file stays as it was.
        m_fixture->messages.clear();
        auto* budget = findControl<QLineEdit>(m_fixture->window(), "txtBudget");
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("800"));
        QTest::keyClick(budget, Qt::Key_Return);
        QVERIFY(!m_fixture->messages.isEmpty());
        const QString refused = QStringLiteral("The record file ") + file +
                                QStringLiteral(" could not be saved: it is damaged and could not be moved aside (") +
                                notMoved +
                                QStringLiteral(
                                    "), so it is not written over.\nYour figures are kept in memory only, "
                                    "until Veltrano is started again.");
        QCOMPARE(m_fixture->messages[0].text, refused);
        QCOMPARE(m_fixture->messages[0].title, kErrorTitle);
        QCOMPARE(findControl<QLabel>(m_fixture->window(), "lblBalance")->text(), QStringLiteral("800"));
        QCOMPARE(m_fixture->readFile(folderInPlace ? "record.dat/inside" : "record.dat"), damaged);

        // The close box, with that change in memory only, says what Exit says.
        m_fixture->messages.clear();
        QVERIFY(m_fixture->window().close());
        const Message lost{
            refused.section(QLatin1Char('\n'), 0, 0) + QStringLiteral("\nYour figures are lost when Veltrano ends."),
            kErrorTitle, true};
        QCOMPARE(m_fixture->messages, QList<Message>{lost});
        QCOMPARE(m_fixture->questions, QList<Message>{});
        QCOMPARE(m_fixture->readFile(folderInPlace ? "record.dat/inside" : "record.dat"), damaged);
    }

    // An export whose second file meets a full disk leaves both files as they
    // were, with no temporary beside them, and says so: new files are not
    // made, and old ones the user agreed to replace keep their bytes.
    void aFullDiskLeavesBothExportFilesAsTheyWere_data()
    {
        QTest::addColumn<bool>("oldFiles");
        QTest::newRow("new files") << false;
        QTest::newRow("files agreed to replace") << true;
    }

    void aFullDiskLeavesBothExportFilesAsTheyWere()
    {
        QFETCH(bool, oldFiles);
        RecordState state;
        resetToNewFile(state.ledger, state.records, kToday);
        insertTodayEntry(state.ledger, state.records, 0, {"Egg", 6});
        {
            Journal journal = openJournal(m_fixture->folder());
            DayDates dates;
            QVERIFY(dates.level(journal, state.ledger, state.records).has_value());
        }
        m_fixture->writeRecord([&state](DayLedger& ledger, DietRecords& records) {
            ledger = state.ledger;
            records = state.records;
        });
        QVERIFY(m_fixture->start());
        frmVeltrano& window = m_fixture->window();
        QAction* exportEntry = menuEntry(window, QStringLiteral("E&xport..."));
        QVERIFY(exportEntry);
        QTRY_VERIFY(exportEntry->isEnabled());

        // The files the user agreed to replace, on a small disk of their own
        // with room for one more small file and no second.
        const QTemporaryDir outFolder;
        const std::filesystem::path out = outFolder.path().toStdString();
        const Mounted disk = Mounted::smallDisk(out, "64k");
        m_fixture->exportFiles = ExportFiles{out / "entries.csv", out / "totals.csv"};
        if (oldFiles) {
            writeBytes(out / "entries.csv", "old entries");
            writeBytes(out / "totals.csv", "old totals");
        }
        const FaultInFolder full(DiskFault::FullDisk, out);
        std::filesystem::resize_file(out / "filler", std::filesystem::file_size(out / "filler") - 4096);

        exportEntry->trigger();
        QTRY_VERIFY(window.exportDialog() && window.exportDialog()->isVisible());
        const qsizetype shown = m_fixture->messages.size();
        QTest::mouseClick(findControl<QPushButton>(*window.exportDialog(), "exportButton"), Qt::LeftButton);
        QTRY_COMPARE(m_fixture->messages.size(), shown + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("The export could not be finished: cannot write ") + pathText(out / "totals.csv") +
                     QStringLiteral(": No space left on device; the files were left as they were."));
        QStringList names = QDir(outFolder.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        if (!oldFiles) {
            QCOMPARE(names, QStringList{QStringLiteral("filler")});
            return;
        }
        QCOMPARE(names,
                 (QStringList{QStringLiteral("entries.csv"), QStringLiteral("filler"), QStringLiteral("totals.csv")}));
        QCOMPARE(readBytes(out / "entries.csv"), std::string("old entries"));
        QCOMPARE(readBytes(out / "totals.csv"), std::string("old totals"));
    }

private:
    std::string m_whyNoMounts;
    std::optional<WindowFixture> m_fixture;
    std::optional<Mounted> m_disk;
};

// The private mount namespace is made before Qt starts any thread: a process
// with threads cannot leave its namespace.
int main(int argc, char** argv)
{
    std::string whyNoMounts = privateMounts();
    QApplication application(argc, argv);
    WindowFaultTest test(std::move(whyNoMounts));
    return QTest::qExec(&test, argc, argv);
}

#include "window_fault_test.moc"
