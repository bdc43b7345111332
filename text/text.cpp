/*
 * Converts between UTF-8 bytes and QString, and builds message sentences from faults.
 */
#include "text/text.h"

#include <QByteArray>

namespace veltrano {

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

QString pathText(const std::filesystem::path& path) { return fromUtf8(path.string()); }

QString sentenceOf(const Fault& fault)
{
    QString text = fromUtf8(fault.text);
    // Guards text[0]: "disk full" becomes "Disk full.", while an empty text becomes a lone full
    // stop.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text % u'.';
}

}  // namespace veltrano
