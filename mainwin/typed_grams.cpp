#include "mainwin/typed_grams.h"

#include <limits>

#include "ui/text.h"

namespace veltrano {

Expected<std::int16_t> typedGrams(const QString& typed)
{
    // Plain digits with an optional sign, whatever the user's locale: "2.5"
    // and "2,5" are refused, not read as 2 or 25.
    bool whole = false;
    const int grams = typed.trimmed().toInt(&whole);
    if (!whole || grams < std::numeric_limits<std::int16_t>::min() ||
        grams > std::numeric_limits<std::int16_t>::max()) {
        return faultOf(toUtf8(QStringLiteral("\"%1\" is not a whole number of grams from -32768 to 32767").arg(typed)));
    }
    return static_cast<std::int16_t>(grams);
}

}  // namespace veltrano
