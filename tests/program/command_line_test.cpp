// The program's command line, through the built executable: what it prints,
// its exit status, and that it neither opens a window nor touches a file.

#include <filesystem>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "mainwin/about.h"

namespace {

const QString kVersionLine = QStringLiteral("Veltrano " VELTRANO_EXPECTED_VERSION "\n");

QString refusal(const QString& reason)
{
    return QStringLiteral("veltrano: ") + reason + QStringLiteral(" Try 'veltrano --help'.\n");
}

}  // namespace

class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void buildTreeHoldsTheUserGuide();
};

void CommandLineTest::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");  // a pattern the whole standard output matches
    QTest::addColumn<QString>("errors");  // standard error exactly

    const QString version = QRegularExpression::escape(kVersionLine);
    const QString help = QStringLiteral(
        "Usage: \\S*veltrano \\[options\\]\\n.*"
        "-h, --help +Displays this help\\.\\n.*"
        "-v, --version +Displays version information\\.\\n");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QString()
                                    << refusal(QStringLiteral("Unknown option 'bogus'."));
    QTest::newRow("a file name") << QStringList{QStringLiteral("record.dat")} << 2 << QString()
                                 << refusal(QStringLiteral("Unknown argument 'record.dat'."));
    QTest::newRow("version and more") << QStringList{QStringLiteral("--version"), QStringLiteral("x")} << 2 << QString()
                                      << refusal(QStringLiteral("Unknown argument 'x'."));
    QTest::newRow("Qt's own help") << QStringList{QStringLiteral("--help-all")} << 2 << QString()
                                   << refusal(QStringLiteral("Unknown option 'help-all'."));
    QTest::newRow("Qt's own option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << 2
                                     << QString() << refusal(QStringLiteral("Unknown option 'style'."));
}

void CommandLineTest::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QTemporaryDir work;
    QTemporaryDir home;
    QVERIFY(work.isValid() && home.isValid());
    // No display at all, and a platform that does not exist: a window, or
    // even a QApplication, would end the program with another status.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        environment.insert(QString::fromLatin1(name), home.path());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(VELTRANO_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString shown = QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(output),
                                     QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(pattern.match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(work.path()).entryList(everything), QStringList());
    QCOMPARE(QDir(home.path()).entryList(everything), QStringList());
}

void CommandLineTest::buildTreeHoldsTheUserGuide()
{
    const std::filesystem::path programFolder = std::filesystem::path(VELTRANO_PROGRAM).parent_path();
    QUrl opened;
    std::string told;
    veltrano::openUserGuide(
        programFolder, [&opened](const QUrl& url, const std::function<void()>&) { opened = url; },
        [&told](const veltrano::Fault& fault) { told = fault.text; });
    QVERIFY2(told.empty(), told.c_str());
    QCOMPARE(opened.fileName(), QStringLiteral("user-guide.md"));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
