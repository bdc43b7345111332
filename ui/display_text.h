#pragma once

#include <QString>
#include <string_view>

namespace veltrano {

// Names pass from the food table to the record file as bytes, unchanged. On
// screen, valid UTF-8 shows as UTF-8 and anything else as Windows-1252, so older
// 8-bit tables show their accents.
QString displayText(std::string_view bytes);

}  // namespace veltrano
