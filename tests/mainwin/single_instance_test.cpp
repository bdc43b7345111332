// One copy of Veltrano per work folder: the lock that the program takes at
// start, before its window loads anything.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "mainwin/single_instance.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void secondCopyInTheSameFolderIsRefused()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path path = folder.path().toStdString();
        auto first = std::make_unique<FolderLock>(path);
        QVERIFY(!first->heldElsewhere());
        QVERIFY(FolderLock(path).heldElsewhere());
        // Refused again and again while the first copy runs.
        QVERIFY(FolderLock(path).heldElsewhere());

        // Once the first copy has ended, the next one starts.
        first.reset();
        QVERIFY(!std::filesystem::exists(folderLockFile(path)));
        QVERIFY(!FolderLock(path).heldElsewhere());
    }

    void copiesInOtherFoldersRun()
    {
        QTemporaryDir one;
        QTemporaryDir other;
        const FolderLock first(one.path().toStdString());
        QVERIFY(!first.heldElsewhere());
        QVERIFY(!FolderLock(other.path().toStdString()).heldElsewhere());
    }

    // A copy that crashed leaves its lock behind; the next start takes it over.
    void lockOfACrashedCopyIsTakenOver()
    {
        QTemporaryDir folder;
        const std::filesystem::path path = folder.path().toStdString();
        const pid_t child = ::fork();
        if (child == 0) {
            const FolderLock crashed(path);
            std::_Exit(crashed.heldElsewhere() ? 1 : 0);  // ends without letting go of the lock
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(std::filesystem::exists(folderLockFile(path)));

        QVERIFY(!FolderLock(path).heldElsewhere());
    }

    // The first copy works and saves as before while a second one is turned
    // away; its start-up cleaning leaves the lock in place.
    void firstCopySavesWhileASecondIsRefused()
    {
        WindowFixture fixture;
        QVERIFY(fixture.valid());
        fixture.writeFile("record.dat", recordFile("2026-12-22", "700", "35"));
        const FolderLock first(fixture.folder());
        QVERIFY(fixture.start());
        QVERIFY(std::filesystem::exists(folderLockFile(fixture.folder())));
        QVERIFY(FolderLock(fixture.folder()).heldElsewhere());

        auto* budget = findControl<QLineEdit>(fixture.window(), "txtBudget");
        budget->clear();
        QTest::keyClicks(budget, QStringLiteral("150"));
        QTest::keyClick(budget, Qt::Key_Return);
        QCOMPARE(fixture.messages, QList<Message>{});
        QCOMPARE(fixture.recordBytes(), recordFile("2026-12-22", "150", "35"));
        QVERIFY(FolderLock(fixture.folder()).heldElsewhere());
        fixture.window().close();
    }
};

QTEST_MAIN(SingleInstanceTest)

#include "single_instance_test.moc"
