// The About text and the finding and opening of the user guide.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "mainwin/about.h"
#include "mainwin/frm_veltrano.h"

using namespace veltrano;

class AboutTest final : public QObject {
    Q_OBJECT

private slots:
    void aboutText();
    void guidePath_data();
    void guidePath();
    void openingTheGuide();
    void desktopViewerSaysWhetherItOpened_data();
    void desktopViewerSaysWhetherItOpened();
};

void AboutTest::aboutText()
{
    const QString text = veltrano::aboutText("/home/ann/veltrano/record.dat", "/usr/share/veltrano/proteintable.txt");
    QVERIFY2(text.contains(QStringLiteral("Veltrano " VELTRANO_EXPECTED_VERSION)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MIT licence")));
    QVERIFY(text.contains(QStringLiteral("Record file: /home/ann/veltrano/record.dat")));
    QVERIFY(text.contains(QStringLiteral("Food table: /usr/share/veltrano/proteintable.txt")));
    // Where the numbers come from, cited as the USDA asks.
    QVERIFY(text.contains(QStringLiteral(
        "US Department of Agriculture, Agricultural Research Service, Nutrient Data Laboratory. USDA National "
        "Nutrient Database for Standard Reference, Release 28. Version Current: September 2015, slightly "
        "revised May 2016.")));
    QVERIFY(text.contains(QStringLiteral("NDB numbers")));
    // A path is shown as it is, not read as markup.
    QVERIFY(veltrano::aboutText("/tmp/<b>/record.dat", "t").contains(QStringLiteral("/tmp/&lt;b&gt;/record.dat")));
    // The shipped table beside the program, as a user would look for it.
    QVERIFY(veltrano::aboutText("r", "/opt/v/bin/../share/veltrano/proteintable.txt")
                .contains(QStringLiteral("Food table: /opt/v/share/veltrano/proteintable.txt")));
}

void AboutTest::guidePath_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("guide");
    QTest::newRow("installed") << QStringLiteral("/usr/bin") << QStringLiteral("/usr/share/doc/veltrano/user-guide.md");
    QTest::newRow("trailing slash") << QStringLiteral("/opt/v/bin/")
                                    << QStringLiteral("/opt/v/share/doc/veltrano/user-guide.md");
    QTest::newRow("build tree") << QStringLiteral("/src/build/bin")
                                << QStringLiteral("/src/build/share/doc/veltrano/user-guide.md");
}

void AboutTest::guidePath()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, guide);
    QCOMPARE(QString::fromStdString(userGuidePath(programFolder.toStdString()).string()), guide);
}

void AboutTest::openingTheGuide()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const std::filesystem::path root = tree.path().toStdString();
    const std::filesystem::path guide = root / "share/doc/veltrano/user-guide.md";
    std::vector<QUrl> opened;
    const auto viewer = [&](bool opens) {
        return [&opened, opens](const QUrl& url, const std::function<void()>& notOpened) {
            opened.push_back(url);
            if (!opens) notOpened();
        };
    };
    std::vector<std::string> told;
    const auto tell = [&told](const Fault& fault) { told.push_back(fault.text); };

    // Missing: nothing is opened, and the message says where it belongs.
    openUserGuide(root / "bin", viewer(true), tell);
    QCOMPARE(told, std::vector<std::string>{"The user guide is not installed: it belongs in " + guide.string()});
    QVERIFY(opened.empty());

    std::filesystem::create_directories(guide.parent_path());
    std::ofstream(guide) << "# Veltrano\n";
    told.clear();
    openUserGuide(root / "bin", viewer(true), tell);
    QVERIFY(told.empty());
    QCOMPARE(opened.size(), std::size_t(1));
    QCOMPARE(opened[0], QUrl::fromLocalFile(QString::fromStdString(guide.string())));

    // No viewer took it: the user learns where the guide is.
    openUserGuide(root / "bin", viewer(false), tell);
    QCOMPARE(told, std::vector<std::string>{"No program opened the user guide: it is " + guide.string()});
}

void AboutTest::desktopViewerSaysWhetherItOpened_data()
{
    QTest::addColumn<int>("status");  // xdg-open's exit status; -1: there is no xdg-open
    QTest::addColumn<int>("notOpened");
    QTest::newRow("opened") << 0 << 0;
    QTest::newRow("no program for the file") << 3 << 1;
    QTest::newRow("the program failed") << 4 << 1;
    QTest::newRow("no xdg-open") << -1 << 1;
}

// The desktop's viewer, xdg-open, as a script that notes its argument and
// ends with the status of the row, alone on the search path.
void AboutTest::desktopViewerSaysWhetherItOpened()
{
    QFETCH(int, status);
    QFETCH(int, notOpened);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    if (status >= 0) {
        std::ofstream(root / "xdg-open") << "#!/bin/sh\necho \"$1\" > " << (root / "handed").string() << "\nexit "
                                         << status << "\n";
        std::filesystem::permissions(root / "xdg-open", std::filesystem::perms::owner_all);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toLocal8Bit());
    const Environment desktop = desktopEnvironment(root, root);
    int told = 0;
    desktop.openUrl(QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/veltrano/user-guide.md")), [&told] { ++told; });
    qputenv("PATH", path);

    // Each run of the viewer is gone once it has answered.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    QCOMPARE(told, notOpened);
    if (status >= 0) {
        std::ifstream handed(root / "handed");
        std::string line;
        std::getline(handed, line);
        QCOMPARE(line, std::string("/usr/share/doc/veltrano/user-guide.md"));
    }
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
