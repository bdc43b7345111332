// One copy of Veltrano per record file: the lock that the program takes at
// start, before its window loads anything, and when it is taken over.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "mainwin/single_instance.h"
#include "temp_folder.h"
#include "window_fixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The five lines of a lock that `pid` made in a run of this test program.
QByteArray lockLines(qint64 pid, const QByteArray& host, const QByteArray& machine, const QByteArray& boot)
{
    return QByteArray::number(pid) + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() +
           '\n' + host + '\n' + machine + '\n' + boot + '\n';
}

// The id of a process that has ended.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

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

    // Every state in which a power cut can leave a lock, and the locks of
    // copies that no longer run: each is taken over. Only a whole lock of a
    // copy that runs now keeps the next one out.
    void lockIsTakenOverUnlessACopyRuns_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<bool>("refused");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const QByteArray machine = QSysInfo::machineUniqueId();
        const QByteArray boot = QSysInfo::bootUniqueId();
        const qint64 self = QCoreApplication::applicationPid();
        const QByteArray whole = lockLines(self, host, machine, boot);
        const QByteArray pidLine = QByteArray::number(self) + '\n';
        QTest::newRow("made, nothing written yet") << QByteArray() << false;
        QTest::newRow("filled with zero bytes") << QByteArray(whole.size(), '\0') << false;
        QTest::newRow("garbage") << QByteArray("\x8f\xfe\x01#!\n\n\xff\n\t\n\n\n") << false;
        QTest::newRow("cut inside the process id") << QByteArray::number(self) << false;
        QTest::newRow("cut inside the program's name") << pidLine + whole.mid(pidLine.size(), 3) << false;
        QTest::newRow("cut before the boot's id") << whole.left(whole.size() - boot.size() - 1) << false;
        QTest::newRow("cut inside the boot's id") << whole.left(whole.size() - 6) << false;
        QTest::newRow("cut before the last line end") << whole.chopped(1) << false;
        QTest::newRow("a copy that has ended") << lockLines(endedProcess(), host, machine, boot) << false;
        QTest::newRow("another program has its process id") << lockLines(::getppid(), host, machine, boot) << false;
        QTest::newRow("made before this boot")
            << lockLines(self, host, machine, QByteArrayLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")) << false;
        QTest::newRow("a copy that runs") << whole << true;
        QTest::newRow("a copy on another machine")
            << lockLines(endedProcess(), QByteArrayLiteral("elsewhere"),
                         QByteArrayLiteral("00112233445566778899aabbccddeeff"),
                         QByteArrayLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"))
            << true;
    }

    void lockIsTakenOverUnlessACopyRuns()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, refused);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path path = folder.path().toStdString();
        writeBytes(folderLockFile(path), lock.toStdString());

        const FolderLock next(path);

        QCOMPARE(next.heldElsewhere(), refused);
        const QByteArray after = QByteArray::fromStdString(readBytes(folderLockFile(path)));
        if (refused) {
            QCOMPARE(after, lock);
        } else {
            QVERIFY2(after.startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + '\n')),
                     after.constData());
        }
    }

    // The guard QLockFile makes while it takes a lock over, left by a copy cut
    // off then, is gone once the lock is held.
    void guardLeftByACutIsCleared_data()
    {
        QTest::addColumn<QByteArray>("guard");
        QTest::newRow("made, nothing written yet") << QByteArray();
        QTest::newRow("of a copy that has ended") << lockLines(endedProcess(), QSysInfo::machineHostName().toUtf8(),
                                                               QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
    }

    void guardLeftByACutIsCleared()
    {
        QFETCH(QByteArray, guard);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path path = folder.path().toStdString();
        const std::filesystem::path guardFile = folderLockFile(path).string() + ".rmlock";
        writeBytes(guardFile, guard.toStdString());
        // Written before the cut, a while ago.
        std::filesystem::last_write_time(guardFile,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

        const FolderLock next(path);

        QVERIFY(!next.heldElsewhere());
        QVERIFY(!std::filesystem::exists(guardFile));
    }

    // The lock of a copy that runs is never removed, even while it cannot be
    // read: that copy holds it open.
    void lockHeldOpenIsKeptWhateverItHolds()
    {
        QTemporaryDir folder;
        const std::filesystem::path path = folder.path().toStdString();
        const FolderLock first(path);
        QVERIFY(!first.heldElsewhere());
        writeBytes(folderLockFile(path), "");

        QVERIFY(FolderLock(path).heldElsewhere());
        QVERIFY(std::filesystem::exists(folderLockFile(path)));
        QCOMPARE(readBytes(folderLockFile(path)), std::string());
    }

    // The lock a copy makes is QLockFile's: a copy that locks with QLockFile
    // is kept out while it is held and finds the five lines naming this
    // process; once it is let go, the file is gone and QLockFile takes it.
    void lockReadsAsQLockFileReadsIt()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::filesystem::path path = folder.path().toStdString();
        const QString file = QString::fromStdString(folderLockFile(path).string());
        auto held = std::make_unique<FolderLock>(path);
        QVERIFY(!held->heldElsewhere());

        QLockFile other(file);
        other.setStaleLockTime(0);
        QVERIFY(!other.tryLock(0));
        QCOMPARE(other.error(), QLockFile::LockFailedError);
        // Taken over by no one while held, however it reads.
        QVERIFY(!other.removeStaleLockFile());
        qint64 pid = 0;
        QString host;
        QString program;
        QVERIFY(other.getLockInfo(&pid, &host, &program));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QCOMPARE(host, QSysInfo::machineHostName());
        QCOMPARE(program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(QByteArray::fromStdString(readBytes(folderLockFile(path))),
                 lockLines(pid, host.toUtf8(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()));

        held.reset();
        QVERIFY(!std::filesystem::exists(folderLockFile(path)));
        QVERIFY(other.tryLock(0));
        // And a lock that QLockFile holds keeps the next copy out.
        QVERIFY(FolderLock(path).heldElsewhere());
    }

    // Two folders whose record.dat lead to one file share its lock, whichever
    // starts first, and so do those whose link leads to a file not yet made.
    void foldersLinkedToOneRecordFileShareItsLock()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const std::filesystem::path base = std::filesystem::canonical(root.path().toStdString());
        for (const char* name : {"own", "linked", "dangling", "also"}) {
            std::filesystem::create_directory(base / name);
        }
        writeBytes(base / "own" / "record.dat", recordFile("2026-12-22", "700", "35"));
        std::filesystem::create_symlink("../own/record.dat", base / "linked" / "record.dat");
        std::filesystem::create_symlink(base / "own" / "later.dat", base / "dangling" / "record.dat");

        QCOMPARE(folderLockFile(base / "linked"), base / "own" / "record.dat.lock");
        QCOMPARE(folderLockFile(base / "dangling"), base / "own" / "later.dat.lock");
        {
            const FolderLock first(base / "own");
            QVERIFY(!first.heldElsewhere());
            QVERIFY(FolderLock(base / "linked").heldElsewhere());
        }
        {
            const FolderLock first(base / "linked");
            QVERIFY(!first.heldElsewhere());
            QVERIFY(FolderLock(base / "own").heldElsewhere());
        }
        const FolderLock first(base / "dangling");
        QVERIFY(!first.heldElsewhere());
        std::filesystem::create_symlink("../own/later.dat", base / "also" / "record.dat");
        QVERIFY(FolderLock(base / "also").heldElsewhere());
    }

    // The refusal names the folder whose record file is in use and the lock.
    void refusalNamesTheFolderAndTheLock()
    {
        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(refuseSecondCopy("/home/ann/diet/record.dat.lock"), 1);
        QCOMPARE(shown, QStringLiteral("Veltrano is already running in /home/ann/diet. Use the copy that is open "
                                       "there; this one ends without touching any file.\n\nThe open copy holds "
                                       "the lock /home/ann/diet/record.dat.lock."));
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
