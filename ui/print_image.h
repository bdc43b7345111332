#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "ledger/expected.h"

class QDateTime;
class QWidget;

namespace veltrano {

// An image of a window's client area as it looks now.
QImage ClientAreaImage(QWidget& window);

// Where a printed page went.
struct PrintedPage {
    enum class Route {
        Printer,                // on the default printer
        PdfWithoutPrinter,      // into a PDF, as no printer is set up
        PdfAfterPrinterFailed,  // into a PDF, as the printer failed
    };
    Route route = Route::Printer;
    QString pdfName;    // the PDF's file name, when it went into one
    QString pdfFolder;  // and its folder, absolute, in the system's own separators

    bool operator==(const PrintedPage&) const = default;
};

// Prints `image` as one page, scaled to fit with its proportions kept, on the
// default printer. When there is no printer, or printing fails, the page goes
// into a PDF in `pdfFolder` named for `now`; the Fault says why neither worked.
Expected<PrintedPage> PrintPage(const QImage& image, const std::filesystem::path& pdfFolder, const QDateTime& now);

// Writes `image` as a one-page PDF.
Expected<void> WritePdfPage(const QImage& image, const QString& pdfPath);

// Prints an image of a window's client area.
using PrintWindow = std::function<Expected<PrintedPage>(QWidget& window)>;

// What the user is to be told of a print: nothing after a page on the printer.
std::optional<QString> PrintMessage(const Expected<PrintedPage>& printed);

}  // namespace veltrano
