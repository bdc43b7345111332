#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "ledger/expected.h"

class QDateTime;
class QFont;
class QPagedPaintDevice;
class QWidget;

namespace veltrano {

// An image of a window's client area as it prints, `scale` times its size in
// pixels: in the window's own light colours whatever the desktop's palette,
// with no selection, cursor or focus frame drawn. The window is left as it was.
QImage clientAreaImage(QWidget& window, qreal scale = 1);

// Draws its pages on a printer or into a PDF.
using Printout = std::function<void(QPagedPaintDevice& device)>;

// A window's client area as one page, as large as the page allows with its
// proportions kept, drawn as a losslessly kept image at print resolution.
Printout windowPrintout(QWidget& window);

// A text in the given font, laid out over as many pages as it needs, with the
// page's number at the foot of each page.
Printout textPrintout(const QString& text, const QFont& font);

// How a widget prints: a text box as its whole text in its own font, any other
// widget as an image of its window.
Printout printoutOf(QWidget& widget);

// Where a printout went.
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

// Prints `printout` on the default printer. When there is no printer, or
// printing fails, it goes into a PDF in `pdfFolder` named for `now`; the Fault
// says why neither worked.
Expected<PrintedPage> printPages(const Printout& printout, const std::filesystem::path& pdfFolder,
                                 const QDateTime& now);

// Writes `printout` as a PDF, on A4 or, where the system measures in inches,
// Letter pages.
Expected<void> writePdf(const Printout& printout, const QString& pdfPath);

// Prints a widget (see printoutOf).
using PrintWindow = std::function<Expected<PrintedPage>(QWidget& widget)>;

// What the user is to be told of a print: nothing after a page on the printer.
std::optional<QString> printMessage(const Expected<PrintedPage>& printed);

}  // namespace veltrano
