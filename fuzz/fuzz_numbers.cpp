// Feeds arbitrary text to Val and ToInt16, and arbitrary doubles and 16-bit
// integers (the input's first bytes taken as one) to NumberText, and checks:
// - Val always gives a finite number, a whole one at or above 0 after &H or &O;
// - NumberText writes the file's number form: [-]digits[.digits][e(+|-)digits],
//   at most 15 significant digits, no trailing zeros, no zeros in front;
// - Val reads NumberText's text back to within 15 significant digits, and the
//   text of what it reads is the same text again (a fixed point after one
//   cycle: a double may carry more digits than are written);
// - ToInt16 rounds half to even and fails exactly outside -32768 to 32767, and
//   reading a text gives what reading the number of that text gives;
// - a 16-bit integer goes through NumberText and back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "ledger/numbers.h"

namespace {

using namespace veltrano;
using veltrano::fuzz::Check;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is in the form NumberText writes.
bool writtenForm(std::string_view text)
{
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
    }
    const std::size_t intStart = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    const std::size_t intDigits = pos - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) {
        return false;
    }
    std::size_t significant = text[intStart] == '0' ? 0 : intDigits;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fracStart = ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        if (pos == fracStart || text[pos - 1] == '0') {
            return false;
        }
        std::size_t first = fracStart;
        if (significant == 0) {
            while (text[first] == '0') {
                ++first;
            }
        }
        significant += pos - first;
    }
    if (pos < text.size() && text[pos] == 'e') {
        ++pos;
        if (pos == text.size() || (text[pos] != '+' && text[pos] != '-')) {
            return false;
        }
        const std::size_t expStart = ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        if (pos == expStart) {
            return false;
        }
    }
    return pos == text.size() && significant <= 15;
}

void checkToInt16(double value)
{
    const std::optional<std::int16_t> whole = ToInt16(value);
    const bool inRange = value >= -32768.5 && value < 32767.5;  // -32768.5 goes to the even -32768
    Check(whole.has_value() == inRange, "ToInt16 fails exactly outside -32768 to 32767");
    if (whole) {
        const double off = std::fabs(value - *whole);
        Check(off < 0.5 || (off == 0.5 && *whole % 2 == 0), "ToInt16 rounds to the nearest, half to even");
    }
}

void checkNumberText(double value)
{
    const std::string text = NumberText(value);
    Check(writtenForm(text), "NumberText writes the file's number form");
    const double back = Val(text);
    Check(std::fabs(back - value) <= 1e-14 * std::fabs(value) ||
              (std::fabs(value) < 1e-300 && std::fabs(back - value) < 1e-300),
          "Val reads NumberText back to 15 significant digits");
    Check(NumberText(back) == text, "NumberText of what Val read back is the same text");
    Check(ToInt16(std::string_view(text)) == ToInt16(back), "ToInt16 of a written number reads it as Val does");
    checkToInt16(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double value = Val(text);
    Check(std::isfinite(value), "Val gives a finite number");
    std::string squeezed;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            squeezed.push_back(c);
        }
    }
    if (squeezed.size() >= 2 && squeezed[0] == '&' && std::strchr("HhOo", squeezed[1]) != nullptr) {
        Check(value >= 0 && std::trunc(value) == value, "&H and &O give a whole number, not below 0");
    }
    checkNumberText(value);
    if (const auto whole = ToInt16(text)) {
        Check(whole == ToInt16(Val(text)), "a text that ToInt16 accepts reads as its number");
    }

    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        if (std::isfinite(raw)) {
            checkNumberText(raw);
        }
    }
    if (size >= sizeof(std::int16_t)) {
        std::int16_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        Check(ToInt16(std::string_view(NumberText(raw))) == raw, "a 16-bit integer goes through its text unchanged");
    }
    return 0;
}
