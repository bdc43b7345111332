#include "ui/print_image.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "text/text.h"

namespace veltrano {

namespace {

// Images go onto the page at this resolution at most: sharp on paper, and a
// few megabytes of pixels rather than the hundreds a 1200 dpi page would take.
constexpr int kImageDpi = 300;

// The colours a widget prints in: those it was given apart from the desktop's,
// and for the rest the style's standard light ones; a selection shows as
// plain text. Fixed, whatever palette the desktop has or had.
QPalette printedPalette(const QWidget& widget)
{
    const QPalette desktop = QApplication::palette(&widget);
    const QPalette own = widget.palette();
    QPalette colours = widget.style()->standardPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (own.brush(group, colourRole) != desktop.brush(group, colourRole)) {
                colours.setBrush(group, colourRole, own.brush(group, colourRole));
            }
        }
        colours.setColor(group, QPalette::Highlight, colours.color(group, QPalette::Base));
        colours.setColor(group, QPalette::HighlightedText, colours.color(group, QPalette::Text));
    }
    return colours;
}

// While it lives, the window looks as it prints: it and each control in it in
// their printed colours, and with the focus on the window itself, so that no
// control draws a focus frame or a cursor. The focus moves as a popup would
// take it: no control's focus handlers run, and a text box keeps its selection.
class PrintedLook {
public:
    explicit PrintedLook(QWidget& window) : m_focus(window.focusWidget())
    {
        if (m_focus) window.setFocus(Qt::PopupFocusReason);
        // Every colour decided before any changes, the window's first: a
        // control inherits what it was not given.
        QList<QWidget*> widgets{&window};
        widgets += window.findChildren<QWidget*>();
        std::vector<std::pair<QWidget*, QPalette>> printed;
        for (QWidget* widget : widgets) {
            if (widget != &window && !widget->testAttribute(Qt::WA_SetPalette)) continue;
            m_kept.push_back({widget, widget->palette(), widget->testAttribute(Qt::WA_SetPalette)});
            printed.emplace_back(widget, printedPalette(*widget));
        }
        for (const auto& [widget, colours] : printed) widget->setPalette(colours);
    }
    ~PrintedLook()
    {
        for (const Kept& kept : m_kept) {
            if (kept.widget) kept.widget->setPalette(kept.own ? kept.palette : QPalette());
        }
        if (m_focus) m_focus->setFocus(Qt::PopupFocusReason);
    }
    PrintedLook(const PrintedLook&) = delete;
    PrintedLook& operator=(const PrintedLook&) = delete;

private:
    struct Kept {
        QPointer<QWidget> widget;
        QPalette palette;
        bool own = false;  // the widget had a palette of its own
    };
    std::vector<Kept> m_kept;
    QPointer<QWidget> m_focus;
};

// The page's paintable area, in the device's pixels from its own top left.
QSize paintableSize(const QPagedPaintDevice& device)
{
    return device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
}

// Prints on the given printer; false when it fails.
bool printOn(const QPrinterInfo& info, const Printout& printout)
{
    QPrinter printer(info, QPrinter::HighResolution);
    printout(printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

// Veltrano-<stamp>.pdf in folder, with -2, -3 and so on when a name is taken.
QString freePdfPath(const QDir& folder, const QDateTime& now)
{
    const QString stem = QStringLiteral("Veltrano-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = folder.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
    }
    return path;
}

}  // namespace

QImage clientAreaImage(QWidget& window, qreal scale)
{
    const PrintedLook look(window);
    QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(window.palette().color(QPalette::Window));
    QPainter painter(&image);
    window.render(&painter);
    return image;
}

Printout windowPrintout(QWidget& window)
{
    return [&window](QPagedPaintDevice& device) {
        const QSize page = paintableSize(device);
        const QSize fitted = window.size().scaled(page, Qt::KeepAspectRatio);
        const qreal onPage = static_cast<qreal>(fitted.width()) / window.width();
        const QImage image = clientAreaImage(window, onPage * std::min(1.0, qreal(kImageDpi) / device.logicalDpiX()));
        QPainter painter;
        if (!painter.begin(&device)) return;
        // Kept as it is: a compressed photograph blurs the text's edges.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // Centred across the page and from its top.
        painter.drawImage(QRect(QPoint((page.width() - fitted.width()) / 2, 0), fitted), image);
        painter.end();
    };
}

Printout textPrintout(const QString& text, const QFont& font)
{
    return [text, font](QPagedPaintDevice& device) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setPlainText(text);
        // A document without a page size of its own is laid out over the
        // device's pages, each numbered at its foot.
        document.print(&device);
    };
}

Printout printoutOf(QWidget& widget)
{
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget)) {
        return textPrintout(box->toPlainText(), box->font());
    }
    return windowPrintout(widget);
}

Expected<PrintedPage> printPages(const Printout& printout, const std::filesystem::path& pdfFolder, const QDateTime& now)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    const bool hasPrinter = !printerInfo.isNull();
    if (hasPrinter && printOn(printerInfo, printout)) return PrintedPage{};

    const QDir folder(pdfFolder);
    const QString pdfPath = freePdfPath(folder, now);
    if (Expected<void> written = writePdf(printout, pdfPath); !written) return written.error();
    return PrintedPage{hasPrinter ? PrintedPage::Route::PdfAfterPrinterFailed : PrintedPage::Route::PdfWithoutPrinter,
                       QFileInfo(pdfPath).fileName(), QDir::toNativeSeparators(folder.absolutePath())};
}

Expected<void> writePdf(const Printout& printout, const QString& pdfPath)
{
    const QString shownPath = QDir::toNativeSeparators(pdfPath);
    const auto fault = [](const QString& text) { return faultOf(toUtf8(text)); };
    // QPdfWriter says nothing of why a file cannot be made, so try it first.
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return fault(shownPath + QStringLiteral(" cannot be written (") + file.errorString() + QLatin1Char(')'));
    }
    file.close();

    {
        QPdfWriter writer(pdfPath);
        const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setResolution(kImageDpi);
        writer.setCreator(QStringLiteral("Veltrano"));
        printout(writer);
    }
    if (QFileInfo(pdfPath).size() <= 0) {
        file.remove();
        return fault(shownPath + QStringLiteral(" was left empty"));
    }
    return {};
}

std::optional<QString> printMessage(const Expected<PrintedPage>& printed)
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
