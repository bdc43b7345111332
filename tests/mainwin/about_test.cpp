// The About text and the finding and opening of the user guide.

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "mainwin/about.h"

using namespace veltrano;

class AboutTest final : public QObject {
    Q_OBJECT

private slots:
    void aboutText();
    void guidePath_data();
    void guidePath();
    void openingTheGuide();
};

void AboutTest::aboutText()
{
    const QString text = veltrano::aboutText("/home/ann/veltrano/record.dat", "/usr/share/veltrano/proteintable.txt");
    QVERIFY2(text.contains(QStringLiteral("Veltrano " VELTRANO_EXPECTED_VERSION)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MIT licence")));
    QVERIFY(text.contains(QStringLiteral("Record file: /home/ann/veltrano/record.dat")));
    QVERIFY(text.contains(QStringLiteral("Food table: /usr/share/veltrano/proteintable.txt")));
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
        return [&opened, opens](const QUrl& url) {
            opened.push_back(url);
            return opens;
        };
    };

    // Missing: nothing is opened, and the message says where it belongs.
    const Expected<void> missing = openUserGuide(root / "bin", viewer(true));
    QVERIFY(!missing);
    QCOMPARE(missing.error().text, "The user guide is not installed: it belongs in " + guide.string());
    QVERIFY(opened.empty());

    std::filesystem::create_directories(guide.parent_path());
    std::ofstream(guide) << "# Veltrano\n";
    QVERIFY(openUserGuide(root / "bin", viewer(true)));
    QCOMPARE(opened.size(), std::size_t(1));
    QCOMPARE(opened[0], QUrl::fromLocalFile(QString::fromStdString(guide.string())));

    // No viewer took it: the user learns where the guide is.
    const Expected<void> unopened = openUserGuide(root / "bin", viewer(false));
    QVERIFY(!unopened);
    QCOMPARE(unopened.error().text, "No program opened the user guide: it is " + guide.string());
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
