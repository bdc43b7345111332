#pragma once

#include <QString>
#include <cstdint>

#include "ledger/expected.h"

namespace veltrano {

// A whole number the user typed, blanks around it allowed, that 16 bits
// hold. Anything else is refused, never changed into a number the user did
// not type; the fault says what the number is for (`what`: "of grams").
Expected<std::int16_t> typedNumber(const QString& typed, const QString& what);

// The grams a user typed for one entry: typedNumber "of grams".
Expected<std::int16_t> typedGrams(const QString& typed);

}  // namespace veltrano
