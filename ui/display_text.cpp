#include "ui/display_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace veltrano {

QString displayText(std::string_view bytes)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A leading byte-order mark is part of the name as stored, so it is kept.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(view);
    if (!utf8.hasError()) return text;
    // Windows-1252 comes from ICU; a Qt built without it still shows every byte
    // outside 0x80 to 0x9F right by reading Latin-1.
    QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
    if (!windows1252.isValid()) return QString::fromLatin1(view);
    return windows1252(view);
}

}  // namespace veltrano
