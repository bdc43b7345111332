#pragma once

#include <QString>
#include <cstdint>
#include <limits>

#include "ledger/expected.h"

namespace veltrano {

// A whole number the user typed, blanks around it allowed, from `least` to
// `most`, the range of the field it was typed in. Anything else is refused,
// never changed into a number the user did not type; the fault says what the
// number is for (`what`: "of grams") and the field's range.
Expected<std::int16_t> typedNumber(const QString& typed, const QString& what,
                                   std::int16_t least = std::numeric_limits<std::int16_t>::min(),
                                   std::int16_t most = std::numeric_limits<std::int16_t>::max());

// The grams a user typed for one entry: typedNumber "of grams", in what an
// entry holds.
Expected<std::int16_t> typedGrams(const QString& typed);

// The text that says a field's range to a screen reader: "A whole number from 0 to 2001".
QString rangeText(std::int16_t least, std::int16_t most);

}  // namespace veltrano
