#include "ledger/field_writer.h"

#include <algorithm>
#include <charconv>

#include "ledger/numbers.h"

namespace veltrano {

namespace {

// Appends `value` with at least `width` digits, zeros in front.
void appendPadded(std::string& out, int value, std::size_t width)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<std::size_t>(result.ptr - buffer);
    out.append(width > length ? width - length : 0, '0');
    out.append(buffer, length);
}

}  // namespace

std::string EncodableText(std::string_view text)
{
    std::string encodable(text);
    std::replace(encodable.begin(), encodable.end(), '"', '\'');
    std::replace(encodable.begin(), encodable.end(), '\r', ' ');
    std::replace(encodable.begin(), encodable.end(), '\n', ' ');
    return encodable;
}

void FieldWriter::writeLine(std::initializer_list<Field> fields)
{
    bool first = true;
    for (const Field& field : fields) {
        if (!first) {
            m_bytes += ',';
        }
        first = false;
        if (const auto* text = std::get_if<TextField>(&field)) {
            // The encodable form, so that the text reads back as written.
            m_bytes += '"';
            m_bytes += EncodableText(text->text);
            m_bytes += '"';
        } else if (const auto* number = std::get_if<double>(&field)) {
            m_bytes += NumberText(*number);
        } else {
            const Date& date = std::get<Date>(field);
            m_bytes += '#';
            appendPadded(m_bytes, static_cast<int>(date.year()), 4);
            m_bytes += '-';
            appendPadded(m_bytes, static_cast<int>(static_cast<unsigned>(date.month())), 2);
            m_bytes += '-';
            appendPadded(m_bytes, static_cast<int>(static_cast<unsigned>(date.day())), 2);
            m_bytes += '#';
        }
    }
    m_bytes += "\r\n";
}

}  // namespace veltrano
