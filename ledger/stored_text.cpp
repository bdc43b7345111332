/*
 * Turns stored bytes of unknown encoding into UTF-8 text. The whole input is checked as UTF-8
 * first and copied out unchanged when it passes; one bad sequence anywhere sends all of it down
 * the other path, where each byte becomes one character and is encoded anew, so the two readings
 * never mix within one text. No input is refused, and empty input passes the check and gives an
 * empty string.
 */
#include "ledger/stored_text.h"

#include <array>
#include <cstdint>

namespace veltrano {

namespace {

// Whether `bytes` is UTF-8 as Unicode defines it: no overlong forms, no
// surrogates, nothing beyond U+10FFFF, no sequence cut short.
bool isUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;  // the bounds of the second byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // After 0xe0, a second byte below 0xa0 would encode a value under 0x800, which fits in
            // two bytes; after 0xed, one above 0x9f would reach the surrogates at 0xd800.
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        // Must come before the loop below, which reads up to length - 1 bytes past the lead.
        if (bytes.size() - at < static_cast<std::size_t>(length)) return false;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

// The characters of Windows-1252's bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kWindows1252High = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                                       0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                                       0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                                       0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// Takes one 16-bit unit as a whole character, so a surrogate must not be passed in. 0x20ac takes
// the last branch and gives 0xe2 0x82 0xac.
void appendUtf8(std::string& text, char16_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xc0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3f));
    } else {
        text += static_cast<char>(0xe0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (character & 0x3f));
    }
}

}  // namespace

std::string utf8Text(std::string_view bytes)
{
    if (isUtf8(bytes)) return std::string(bytes);
    std::string text;
    // A starting size, not a bound: byte 0x80 alone grows to three.
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        appendUtf8(text, value >= 0x80 && value <= 0x9f ? kWindows1252High[value - 0x80u] : char16_t{value});
    }
    return text;
}

}  // namespace veltrano
