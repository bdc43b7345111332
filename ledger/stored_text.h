#pragma once

#include <string>
#include <string_view>

namespace veltrano {

// Names pass from the food table to the record file as bytes, unchanged. As
// text they read as UTF-8 when they are valid UTF-8 (a leading byte-order
// mark is part of the name and kept) and as Windows-1252 otherwise, so that
// older 8-bit tables keep their accents. The bytes 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D, which Windows-1252 leaves unassigned, read as the control characters
// of the same number. Returns the text in UTF-8.
std::string utf8Text(std::string_view bytes);

}  // namespace veltrano
