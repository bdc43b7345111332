#include "ledger/numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace veltrano {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal or octal digit, or -1 when c is none in `base`.
int digitValue(char c, int base)
{
    int value = -1;
    if (isDigit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// The whole value of the leading digits in `base`: exact while it fits 64 bits,
// then as a double, which saturates at DBL_MAX.
double radixValue(std::string_view digits, int base)
{
    std::uint64_t exact = 0;
    double wide = 0;
    bool fitsExactly = true;
    for (char c : digits) {
        const int d = digitValue(c, base);
        if (d < 0) {
            break;
        }
        const auto unsignedDigit = static_cast<std::uint64_t>(d);
        const auto unsignedBase = static_cast<std::uint64_t>(base);
        if (fitsExactly && exact <= (std::numeric_limits<std::uint64_t>::max() - unsignedDigit) / unsignedBase) {
            exact = exact * unsignedBase + unsignedDigit;
            continue;
        }
        if (fitsExactly) {
            wide = static_cast<double>(exact);
            fitsExactly = false;
        }
        wide = std::fmin(wide * base + d, DBL_MAX);
    }
    return fitsExactly ? static_cast<double>(exact) : wide;
}

}  // namespace

double Val(std::string_view text)
{
    // Blanks, tabs and line feeds anywhere do not count.
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            s.push_back(c);
        }
    }

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') {
            return radixValue(std::string_view(s).substr(2), 16);
        }
        if (s[1] == 'O' || s[1] == 'o') {
            return radixValue(std::string_view(s).substr(2), 8);
        }
        return 0;
    }

    // Copy the number's characters into a form from_chars reads: [-]digits[.digits][e[-]digits].
    std::string number;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    // Decimal order of the leading significant digit, to tell an overflow
    // from an underflow when from_chars finds the value out of range.
    long order = 0;
    bool significant = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (isDigit(c)) {
            anyDigit = true;
            if (c != '0') {
                significant = true;
            }
            if (!seenPoint && significant) {
                ++order;
            } else if (seenPoint && !significant) {
                --order;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        number.push_back(c);
    }
    if (!anyDigit) {
        return 0;
    }
    if (pos + 1 < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        std::size_t e = pos + 1;
        bool negativeExponent = false;
        if (s[e] == '+' || s[e] == '-') {
            negativeExponent = s[e] == '-';
            ++e;
        }
        if (e < s.size() && isDigit(s[e])) {
            number.push_back('e');
            if (negativeExponent) {
                number.push_back('-');
            }
            long exponent = 0;
            for (; e < s.size() && isDigit(s[e]); ++e) {
                number.push_back(s[e]);
                exponent = std::min(exponent * 10 + (s[e] - '0'), 1000000L);
            }
            order += negativeExponent ? -exponent : exponent;
        }
    }

    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        value = order > 0 ? DBL_MAX : 0.0;
    }
    return negative ? -value : value;
}

std::string NumberText(double value)
{
    char buffer[32];
    std::to_chars_result result;
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        // Whole values as plain digits; this also turns -0 into "0".
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    }
    return std::string(buffer, result.ptr);
}

std::string NumberText(std::optional<double> value) { return value ? NumberText(*value) : std::string(); }

std::optional<std::int16_t> ToInt16(double value)
{
    // nearbyint rounds half to even in the default rounding mode, which
    // Veltrano never changes. The test also refuses NaN, for which every
    // comparison is false.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> ToInt16(std::string_view text)
{
    // Only the form NumberText writes: [-]digits[.digits][(e|E)[+|-]digits].
    std::size_t pos = 0;
    const auto digits = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        return pos > start;
    };
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
    }
    if (!digits()) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!digits()) {
            return std::nullopt;
        }
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        if (!digits()) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return ToInt16(Val(text));
}

}  // namespace veltrano
