#include "ledger/field_writer.h"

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

// Appends `text` as encodableText gives it, in one pass and without a string
// of its own: a save writes some 400 names.
void appendEncodable(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    out += text;
    // Bounds taken once: a char written could alias the string's own fields.
    char* const end = out.data() + out.size();
    for (char* c = out.data() + start; c != end; ++c) {
        *c = *c == '"' ? '\'' : *c == '\r' || *c == '\n' ? ' ' : *c;
    }
}

}  // namespace

std::string encodableText(std::string_view text)
{
    std::string encodable;
    appendEncodable(encodable, text);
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
            appendEncodable(m_bytes, text->text);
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
