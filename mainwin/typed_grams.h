#pragma once

#include <QString>
#include <cstdint>

#include "ledger/expected.h"

namespace veltrano {

// The grams a user typed for one entry: a whole number, blanks around it
// allowed, that an entry's 16 bits hold. Anything else is refused, never
// changed into a number the user did not type.
Expected<std::int16_t> typedGrams(const QString& typed);

}  // namespace veltrano
