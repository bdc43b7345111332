#include "ui/print_image.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "ui/text.h"

namespace veltrano {

namespace {

// Draws the image as large as the page allows with its proportions kept,
// centred across the page and from its top.
void PaintFitted(QPainter& painter, const QSize& page, const QImage& image)
{
    const QSize size = image.size().scaled(page, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((page.width() - size.width()) / 2, 0), size), image);
}

QSize PaintableSize(const QPagedPaintDevice& device, int resolution)
{
    return device.pageLayout().paintRectPixels(resolution).size();
}

// Prints one page on the given printer; false when it fails.
bool PrintOn(const QPrinterInfo& info, const QImage& image)
{
    QPrinter printer(info, QPrinter::HighResolution);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    PaintFitted(painter, PaintableSize(printer, printer.resolution()), image);
    painter.end();
    return printer.printerState() != QPrinter::Error;
}

// Veltrano-<stamp>.pdf in folder, with -2, -3 and so on when a name is taken.
QString FreePdfPath(const QDir& folder, const QDateTime& now)
{
    const QString stem = QStringLiteral("Veltrano-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = folder.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
    }
    return path;
}

}  // namespace

QImage ClientAreaImage(QWidget& window) { return window.grab().toImage(); }

Expected<PrintedPage> PrintPage(const QImage& image, const std::filesystem::path& pdfFolder, const QDateTime& now)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    const bool hasPrinter = !printerInfo.isNull();
    if (hasPrinter && PrintOn(printerInfo, image)) return PrintedPage{};

    const QDir folder(pdfFolder);
    const QString pdfPath = FreePdfPath(folder, now);
    if (Expected<void> written = WritePdfPage(image, pdfPath); !written) return written.error();
    return PrintedPage{hasPrinter ? PrintedPage::Route::PdfAfterPrinterFailed : PrintedPage::Route::PdfWithoutPrinter,
                       QFileInfo(pdfPath).fileName(), QDir::toNativeSeparators(folder.absolutePath())};
}

Expected<void> WritePdfPage(const QImage& image, const QString& pdfPath)
{
    const QString shownPath = QDir::toNativeSeparators(pdfPath);
    const auto fault = [](const QString& text) { return FaultOf(toUtf8(text)); };
    // QPdfWriter says nothing of why a file cannot be made, so try it first.
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return fault(shownPath + QStringLiteral(" cannot be written (") + file.errorString() + QLatin1Char(')'));
    }
    file.close();

    QPdfWriter writer(pdfPath);
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    writer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setCreator(QStringLiteral("Veltrano"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        file.remove();
        return fault(shownPath + QStringLiteral(" cannot be written as a PDF"));
    }
    PaintFitted(painter, PaintableSize(writer, writer.resolution()), image);
    if (!painter.end() || QFileInfo(pdfPath).size() <= 0) {
        file.remove();
        return fault(shownPath + QStringLiteral(" was left empty"));
    }
    return {};
}

std::optional<QString> PrintMessage(const Expected<PrintedPage>& printed)
{
    if (!printed) {
        return QStringLiteral("The page could not be printed or saved: ") + fromUtf8(printed.error().text) +
               QLatin1Char('.');
    }
    const QString where = printed->pdfName + QStringLiteral(" in ") + printed->pdfFolder + QLatin1Char('.');
    switch (printed->route) {
        case PrintedPage::Route::Printer:
            return std::nullopt;
        case PrintedPage::Route::PdfWithoutPrinter:
            return QStringLiteral("No printer is set up, so the page was saved as ") + where;
        case PrintedPage::Route::PdfAfterPrinterFailed:
            return QStringLiteral("The page could not be printed, so it was saved as ") + where;
    }
    return std::nullopt;
}

}  // namespace veltrano
