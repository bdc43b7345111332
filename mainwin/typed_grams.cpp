#include "mainwin/typed_grams.h"

#include "text/text.h"

namespace veltrano {

Expected<std::int16_t> typedNumber(const QString& typed, const QString& what, std::int16_t least, std::int16_t most)
{
    // Plain digits with an optional sign, whatever the user's locale: "2.5"
    // and "2,5" are refused, not read as 2 or 25.
    bool whole = false;
    const int number = typed.trimmed().toInt(&whole);
    if (!whole || number < least || number > most) {
        return faultOf(toUtf8(
            QStringLiteral("\"%1\" is not a whole number %2 from %3 to %4").arg(typed, what).arg(least).arg(most)));
    }
    return static_cast<std::int16_t>(number);
}

Expected<std::int16_t> typedGrams(const QString& typed) { return typedNumber(typed, QStringLiteral("of grams")); }

QString rangeText(std::int16_t least, std::int16_t most)
{
    return QStringLiteral("A whole number from %1 to %2").arg(least).arg(most);
}

}  // namespace veltrano
