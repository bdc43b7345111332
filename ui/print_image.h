#pragma once

#include <QImage>
#include <QString>
#include <filesystem>

class QDateTime;
class QWidget;

namespace veltrano {

// An image of a window's client area as it looks now.
QImage ClientAreaImage(QWidget& window);

// Prints `image` as one page, scaled to fit with its proportions kept, on the
// default printer. When there is no printer, or printing fails, the page goes
// into a PDF in `pdfFolder` named for `now`. Returns what the user is to be
// told: empty after a print, the PDF's name after the fallback, the reason when
// neither worked.
QString PrintPage(const QImage& image, const std::filesystem::path& pdfFolder, const QDateTime& now);

// Writes `image` as a one-page PDF; the reason on failure, else empty.
QString WritePdfPage(const QImage& image, const QString& pdfPath);

}  // namespace veltrano
