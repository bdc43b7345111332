#include "mainwin/typed_grams.h"

#include <limits>

#include "text/text.h"

namespace veltrano {

Expected<std::int16_t> typedNumber(const QString& typed, const QString& what)
{
    // Plain digits with an optional sign, whatever the user's locale: "2.5"
    // and "2,5" are refused, not read as 2 or 25.
    bool whole = false;
    const int number = typed.trimmed().toInt(&whole);
    if (!whole || number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max()) {
        return faultOf(toUtf8(QStringLiteral("\"%1\" is not a whole number %2 from -32768 to 32767").arg(typed, what)));
    }
    return static_cast<std::int16_t>(number);
}

Expected<std::int16_t> typedGrams(const QString& typed) { return typedNumber(typed, QStringLiteral("of grams")); }

}  // namespace veltrano
