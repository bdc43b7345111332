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
};

void PrintImageTest::writesOnePagePdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QCOMPARE(WritePdfPage(PageImage(), path), QString());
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
    const QString reason = WritePdfPage(PageImage(), pdfPath);
    QVERIFY2(reason.contains(pdfPath), qPrintable(reason));
    QVERIFY(!QFile::exists(pdfPath));
}

void PrintImageTest::noPrinterSavesPdf()
{
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString where = QStringLiteral(" in ") + QDir::toNativeSeparators(QDir(folder.path()).absolutePath());

    QCOMPARE(PrintPage(PageImage(), folder.path().toStdString(), kNow),
             QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500.pdf") + where +
                 QLatin1Char('.'));
    QCOMPARE(PageCount(FileBytes(folder.filePath(QStringLiteral("Veltrano-20261222-101500.pdf")))), 1);

    // A second page in the same second keeps the first.
    QCOMPARE(PrintPage(PageImage(), folder.path().toStdString(), kNow),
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
    const QString message = PrintPage(PageImage(), missing.toStdString(), kNow);
    QVERIFY2(message.startsWith(QStringLiteral("The page could not be printed or saved: ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Veltrano-20261222-101500.pdf")), qPrintable(message));
}

}  // namespace veltrano

QTEST_MAIN(veltrano::PrintImageTest)
#include "print_image_test.moc"
