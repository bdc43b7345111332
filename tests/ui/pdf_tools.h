#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace veltrano::test {

// The standard output of a PDF tool (pdfimages, pdftotext, pdftoppm); nothing
// when it cannot be run or fails.
inline std::optional<QString> pdfToolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An image a PDF holds, as `pdfimages -list` tells of it.
struct PdfImage {
    QString encoding;  // "image" (lossless), "jpeg", "jpx", ...
    int xPpi = 0;      // its resolution where it lies on the page
    int yPpi = 0;
};

// The images of a PDF; nothing when pdfimages cannot read it.
inline std::optional<QList<PdfImage>> pdfImages(const QString& pdf)
{
    const std::optional<QString> listed = pdfToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!listed) return std::nullopt;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    QList<PdfImage> images;
    for (const QString& line : listed->split(QLatin1Char('\n')).mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 14) continue;
        images.append({fields[8], fields[12].toInt(), fields[13].toInt()});
    }
    return images;
}

// The lines of text on each page of a PDF, blank lines left out and runs of
// spaces read as one; nothing when pdftotext cannot read it.
inline std::optional<QList<QStringList>> pdfPageLines(const QString& pdf)
{
    const std::optional<QString> text =
        pdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text) return std::nullopt;
    QList<QStringList> pages;
    for (const QString& page : text->split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty()) lines.append(line.simplified());
        }
        pages.append(lines);
    }
    // The last page ends with a form feed too.
    if (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
    return pages;
}

// The first page of a PDF rendered at `dpi`; a null image when it cannot be.
inline QImage pdfFirstPageImage(const QString& pdf, int dpi)
{
    QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("page"));
    if (!pdfToolOutput(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, stem})) {
        return {};
    }
    return QImage(stem + QStringLiteral(".png"));
}

}  // namespace veltrano::test
