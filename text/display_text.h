#pragma once

#include <QString>
#include <string_view>

namespace veltrano {

// A name stored as the food table's bytes, as text for the screen: as
// utf8Text (ledger/stored_text.h) reads it.
QString displayText(std::string_view bytes);

}  // namespace veltrano
