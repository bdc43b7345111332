#include "text/display_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include "ledger/stored_text.h"

namespace veltrano {

QString displayText(std::string_view bytes)
{
    const std::string text = utf8Text(bytes);
    // A leading byte-order mark is part of the name as stored, so it is kept.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace veltrano
