#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "ui/print_image.h"

namespace veltrano {

namespace {

// A window-sized image, light with a dark band, as a report page looks.
QImage PageImage()
{
    QImage image(286, 351, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 10; y < 20; ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, Qt::black);
    }
    return image;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page objects of a PDF, the page tree ("/Type /Pages") not counted.
qsizetype PageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    return QString::fromLatin1(pdf).count(page);
}

const QDateTime kNow(QDate(2026, 12, 22), QTime(10, 15, 0));

}  // namespace

class PrintImageTest final : public QObject {
    Q_OBJECT

private slots:
    void writesOnePagePdf();
    void unwritablePdfGivesReason_data();
    void unwritablePdfGivesReason();
    void noPrinterSavesPdf();
    void noPrinterAndNoPdfGivesReason();
    void messageTellsWhereThePageWent_data();
    void messageTellsWhereThePageWent();
};

void PrintImageTest::writesOnePagePdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QVERIFY(WritePdfPage(PageImage(), path));
    const QByteArray pdf = FileBytes(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(PageCount(pdf), 1);
    // The window's image is on the page at its own resolution.
    QVERIFY(pdf.contains("/Subtype /Image"));
    QVERIFY(pdf.contains("/Width 286"));
    QVERIFY(pdf.contains("/Height 351"));
}

void PrintImageTest::unwritablePdfGivesReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/folder/page.pdf");
    // Not even root may make files there.
    QTest::newRow("read-only file system") << QStringLiteral("/proc/veltrano-page.pdf");
}

void PrintImageTest::unwritablePdfGivesReason()
{
    QFETCH(QString, path);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdfPath = QDir::isAbsolutePath(path) ? path : folder.filePath(path);
    const Expected<void> written = WritePdfPage(PageImage(), pdfPath);
    QVERIFY(!written);
    const QString reason = QString::fromStdString(written.error().text);
    QVERIFY2(reason.startsWith(pdfPath + QStringLiteral(" cannot be written")), qPrintable(reason));
    QVERIFY2(!reason.endsWith(QLatin1Char('.')), qPrintable(reason));
    QVERIFY(!QFile::exists(pdfPath));
}

void PrintImageTest::noPrinterSavesPdf()
{
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString absolute = QDir::toNativeSeparators(QDir(folder.path()).absolutePath());
    const QString where = QStringLiteral(" in ") + absolute;

    const Expected<PrintedPage> first = PrintPage(PageImage(), folder.path().toStdString(), kNow);
    QVERIFY(first);
    QCOMPARE(*first, (PrintedPage{PrintedPage::Route::PdfWithoutPrinter, QStringLiteral("Veltrano-20261222-101500.pdf"),
                                  absolute}));
    QCOMPARE(PrintMessage(first),
             QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500.pdf") + where +
                 QLatin1Char('.'));
    QCOMPARE(PageCount(FileBytes(folder.filePath(QStringLiteral("Veltrano-20261222-101500.pdf")))), 1);

    // A second page in the same second keeps the first.
    QCOMPARE(PrintMessage(PrintPage(PageImage(), folder.path().toStdString(), kNow)),
             QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500-2.pdf") + where +
                 QLatin1Char('.'));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("Veltrano-20261222-101500-2.pdf"),
                                                                      QStringLiteral("Veltrano-20261222-101500.pdf")}));
}

void PrintImageTest::noPrinterAndNoPdfGivesReason()
{
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("missing"));
    const Expected<PrintedPage> printed = PrintPage(PageImage(), missing.toStdString(), kNow);
    QVERIFY(!printed);
    const QString message = PrintMessage(printed).value_or(QString());
    QVERIFY2(message.endsWith(QStringLiteral(").")), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("The page could not be printed or saved: ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Veltrano-20261222-101500.pdf")), qPrintable(message));
}

void PrintImageTest::messageTellsWhereThePageWent_data()
{
    QTest::addColumn<int>("route");  // PrintedPage::Route; -1 for a fault
    QTest::addColumn<QString>("told");
    const auto row = [](const char* name, int route, const char* told) {
        QTest::newRow(name) << route << QString::fromUtf8(told);
    };
    row("printed", static_cast<int>(PrintedPage::Route::Printer), "");
    row("no printer", static_cast<int>(PrintedPage::Route::PdfWithoutPrinter),
        "No printer is set up, so the page was saved as Veltrano-1.pdf in /home/a b.");
    row("printer failed", static_cast<int>(PrintedPage::Route::PdfAfterPrinterFailed),
        "The page could not be printed, so it was saved as Veltrano-1.pdf in /home/a b.");
    row("neither", -1, "The page could not be printed or saved: /home/a b/Veltrano-1.pdf was left empty.");
}

void PrintImageTest::messageTellsWhereThePageWent()
{
    QFETCH(int, route);
    QFETCH(QString, told);
    const Expected<PrintedPage> printed =
        route < 0 ? Expected<PrintedPage>(FaultOf("/home/a b/Veltrano-1.pdf was left empty"))
                  : PrintedPage{static_cast<PrintedPage::Route>(route), QStringLiteral("Veltrano-1.pdf"),
                                QStringLiteral("/home/a b")};
    const std::optional<QString> message = PrintMessage(printed);
    QCOMPARE(message.has_value(), !told.isEmpty());
    QCOMPARE(message.value_or(QString()), told);
}

}  // namespace veltrano

QTEST_MAIN(veltrano::PrintImageTest)
#include "print_image_test.moc"
