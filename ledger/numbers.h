#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

// The leading number of a text, 0 when there is none. Blanks, tabs and line
// feeds anywhere are ignored; a decimal point is always '.', whatever the
// locale; E or D starts an exponent; &H and &O read hexadecimal and octal whole
// numbers. Never fails; a number too large for a double saturates at the
// largest finite double of its sign.
double Val(std::string_view text);

// A number's display and file text: whole values as plain digits, fractions
// with '.' and at most 15 significant digits, no trailing zeros. Values whose
// plain digits would need more than 15 digits use an exponent ("1e+20").
std::string NumberText(double value);
// An empty value (a week average never computed) gives empty text.
std::string NumberText(std::optional<double> value);

// Rounds half to even; nullopt outside -32768 to 32767 (and for NaN).
std::optional<std::int16_t> ToInt16(double value);
// A text in the form NumberText writes; nullopt for a text that is no number.
std::optional<std::int16_t> ToInt16(std::string_view text);

}  // namespace veltrano
