// The built executable, run as a user runs it: what its command line prints,
// its exit status, and that it then neither opens a window nor touches a
// file; and the lock it takes at start.

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "mainwin/about.h"

namespace {

// The version reaches the test as a string literal macro and is joined to the name by the
// compiler, so the build has to define it with its quotes. The line end belongs to the expected
// output.
const QString kVersionLine = QStringLiteral("Veltrano " VELTRANO_EXPECTED_VERSION "\n");

// The reason has to bring its own full stop. "Unknown option 'bogus'." becomes "veltrano: Unknown
// option 'bogus'. Try 'veltrano --help'." and a line end.
QString refusal(const QString& reason)
{
    return QStringLiteral("veltrano: ") + reason + QStringLiteral(" Try 'veltrano --help'.\n");
}

// The environment of a run with no display and `home` for every folder of
// the user's own, on the Qt platform `platform`.
QProcessEnvironment environmentFor(const QString& home, const QString& platform)
{
    // Everything else, such as the search paths, is inherited from the test's own environment;
    // only the display, the platform and the user's folders are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // One folder stands for all five, so a single listing of it shows whether the program wrote to
    // any of them.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        environment.insert(QString::fromLatin1(name), home);
    }
    return environment;
}

}  // namespace

// Apart from the user guide test, which calls openUserGuide() in this process, the tests start the
// executable VELTRANO_PROGRAM in fresh temporary folders.
class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void buildTreeHoldsTheUserGuide();
    void takesOverALockThatAPowerCutLeftEmpty();
    void secondCopyIsRefusedNamingTheLock();
};

void CommandLineTest::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");  // a pattern the whole standard output matches
    QTest::addColumn<QString>("errors");  // standard error exactly

    // The output column is a pattern, so the dots of the version number are escaped; unescaped,
    // each would match any character.
    const QString version = QRegularExpression::escape(kVersionLine);
    // \S* lets a path stand before the program's name, and " +" takes whatever padding lines up
    // the columns. The pattern ends with the version option, so another option listed after it
    // fails the row, while one between the two is let through by ".*".
    const QString help = QStringLiteral(
        "Usage: \\S*veltrano \\[options\\]\\n.*"
        "-h, --help +Displays this help\\.\\n.*"
        "-v, --version +Displays version information\\.\\n");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
    // A refused command line ends with status 2 and prints nothing on standard output: the empty
    // pattern, once anchored, matches only empty text.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QString()
                                    << refusal(QStringLiteral("Unknown option 'bogus'."));
    QTest::newRow("a file name") << QStringList{QStringLiteral("record.dat")} << 2 << QString()
                                 << refusal(QStringLiteral("Unknown argument 'record.dat'."));
    QTest::newRow("version and more") << QStringList{QStringLiteral("--version"), QStringLiteral("x")} << 2 << QString()
                                      << refusal(QStringLiteral("Unknown argument 'x'."));
    QTest::newRow("Qt's own help") << QStringList{QStringLiteral("--help-all")} << 2 << QString()
                                   << refusal(QStringLiteral("Unknown option 'help-all'."));
    // The whole word after the single dash is read as one option name, so the refusal says 'style'
    // and not 's'. Only this first problem is reported; 'fusion' is not mentioned.
    QTest::newRow("Qt's own option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << 2
                                     << QString() << refusal(QStringLiteral("Unknown option 'style'."));
}

void CommandLineTest::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // The working folder and the home are separate, so a leftover file shows where the program put
    // it.
    QTemporaryDir work;
    QTemporaryDir home;
    QVERIFY(work.isValid() && home.isValid());
    // No display at all, and a platform that does not exist: a window, or
    // even a QApplication, would end the program with another status.
    const QProcessEnvironment environment = environmentFor(home.path(), QStringLiteral("no-such-platform"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(VELTRANO_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));

    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString shown = QString::fromUtf8(program.readAllStandardOutput());
    // Anchoring makes the pattern cover the whole output and not just a part of it. The dot has to
    // match line ends too, or ".*" in the help pattern could not span several lines.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(output),
                                     QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(pattern.match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
    // Hidden and system entries count as well, since settings files often begin with a dot. The
    // folder's own "." and ".." are left out, or no listing could be empty.
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(work.path()).entryList(everything), QStringList());
    QCOMPARE(QDir(home.path()).entryList(everything), QStringList());
}

void CommandLineTest::buildTreeHoldsTheUserGuide()
{
    const std::filesystem::path programFolder = std::filesystem::path(VELTRANO_PROGRAM).parent_path();
    QUrl opened;
    std::string told;
    // Both callbacks write to locals of this test, which are read right after the call, so the
    // test counts on openUserGuide() calling them before it returns.
    veltrano::openUserGuide(
        programFolder, [&opened](const QUrl& url, const std::function<void()>&) { opened = url; },
        [&told](const veltrano::Fault& fault) { told = fault.text; });
    // The fault is looked at first, so that a failure shows its text and not just an empty file
    // name.
    QVERIFY2(told.empty(), told.c_str());
    QCOMPARE(opened.fileName(), QStringLiteral("user-guide.md"));
}

void CommandLineTest::takesOverALockThatAPowerCutLeftEmpty()
{
    QTemporaryDir work;
    QTemporaryDir home;
    QVERIFY(work.isValid() && home.isValid());
    const QString lock = work.filePath(QStringLiteral("record.dat.lock"));
    // Opening for writing creates the file with no bytes in it, and it is closed before the
    // program starts.
    QFile made(lock);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();

    QProcess program;
    // The offscreen platform lets the program open its windows although there is no display.
    program.setProcessEnvironment(environmentFor(home.path(), QStringLiteral("offscreen")));
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(VELTRANO_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    // It runs on: its first-start message waits for a click that never comes.
    const QByteArray ownLock = QByteArray::number(program.processId()) + '\n';
    // The file is opened anew at each call, so polling sees the latest content. A lock that cannot
    // be opened reads as empty, which keeps the wait going.
    const auto lockText = [&lock] {
        QFile file(lock);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The lock's first line is the process number. The line end is part of the comparison, so that
    // process 123 is not taken for 1234.
    QTRY_VERIFY_WITH_TIMEOUT(lockText().startsWith(ownLock), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    // Nobody answers the message, so the program is killed, and waited for before the temporary
    // folders are removed.
    program.kill();
    QVERIFY(program.waitForFinished());
}

// A second copy started in the folder while the first runs says so, naming
// the first copy's lock, and leaves that lock alone.
void CommandLineTest::secondCopyIsRefusedNamingTheLock()
{
    QTemporaryDir work;
    QTemporaryDir home;
    QVERIFY(work.isValid() && home.isValid());
    // The refusal is matched with its full paths, so symbolic links in the temporary path are
    // resolved here, as they are in the current folder a process asks the system for.
    const QString folder = QDir(work.path()).canonicalPath();
    const QString lock = folder + QStringLiteral("/record.dat.lock");
    const auto lockText = [&lock] {
        QFile file(lock);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Both copies get the same folder and the same home, so they compete for one lock.
    const auto startIn = [&](QProcess& program) {
        program.setProcessEnvironment(environmentFor(home.path(), QStringLiteral("offscreen")));
        program.setWorkingDirectory(folder);
        program.start(QStringLiteral(VELTRANO_PROGRAM), QStringList());
        return program.waitForStarted();
    };
    QProcess first;
    QVERIFY(startIn(first));
    // A complete lock has five lines. Reading it sooner could catch it half written, and the
    // comparison at the end would then fail though the second copy changed nothing.
    QTRY_VERIFY_WITH_TIMEOUT(lockText().count('\n') == 5, 30000);
    const QByteArray firstLock = lockText();
    QVERIFY(firstLock.startsWith(QByteArray(QByteArray::number(first.processId()) + '\n')));

    QProcess second;
    QVERIFY(startIn(second));
    // Both paths are filled in by one call, so a "%2" that happened to be in the folder's name
    // would stay as it is.
    const QString refusal = QStringLiteral(
                                "veltrano: Veltrano is already running in %1. Use the copy that is open there; this "
                                "one ends without touching any file.\n\nThe open copy holds the lock %2.\n")
                                .arg(folder, lock);
    // Its message box waits for a click that never comes.
    QString said;
    // Each read empties the pipe and the message may arrive in pieces, so the pieces are gathered
    // in `said`. The macro may evaluate the expression many times, and appending keeps what came
    // before.
    QTRY_VERIFY2_WITH_TIMEOUT((said += QString::fromUtf8(second.readAllStandardError())).contains(refusal),
                              qPrintable(said), 30000);
    QCOMPARE(lockText(), firstLock);
    second.kill();
    first.kill();
    QVERIFY(second.waitForFinished() && first.waitForFinished());
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
