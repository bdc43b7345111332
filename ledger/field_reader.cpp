#include "ledger/field_reader.h"

#include <utility>

#include "ledger/numbers.h"

namespace veltrano {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FieldReader::FieldReader(std::string_view bytes) : m_bytes(bytes) {}

bool FieldReader::atEnd() const { return m_pos == m_bytes.size() && m_lastSeparator != Separator::Comma; }

bool FieldReader::fail(std::string reason)
{
    m_fault = std::move(reason);
    return false;
}

std::optional<std::string_view> FieldReader::nextField()
{
    m_fieldLine = m_line;
    if (atEnd()) {
        fail("the file ends early");
        return std::nullopt;
    }
    while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos])) {
        ++m_pos;
    }

    std::string_view value;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
        const std::size_t start = m_pos + 1;
        const std::size_t close = m_bytes.find('"', start);
        const std::size_t lineEnd = m_bytes.find_first_of("\r\n", start);
        if (lineEnd < close) {
            fail("a line ends inside a quoted text");
            return std::nullopt;
        }
        if (close == std::string_view::npos) {
            fail("the file ends early");
            return std::nullopt;
        }
        value = m_bytes.substr(start, close - start);
        // Whatever stands between the closing quote and the separator is dropped.
        m_pos = close + 1;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\n' &&
               m_bytes.compare(m_pos, 2, "\r\n") != 0) {
            ++m_pos;
        }
    } else {
        const std::size_t start = m_pos;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\n' &&
               m_bytes.compare(m_pos, 2, "\r\n") != 0) {
            ++m_pos;
        }
        std::size_t end = m_pos;
        while (end > start && isBlank(m_bytes[end - 1])) {
            --end;
        }
        value = m_bytes.substr(start, end - start);
    }

    // A lone CR is an ordinary character; CR LF and a lone LF end the line.
    if (m_pos == m_bytes.size()) {
        m_lastSeparator = Separator::EndOfFile;
    } else if (m_bytes[m_pos] == ',') {
        m_lastSeparator = Separator::Comma;
        ++m_pos;
    } else {
        m_lastSeparator = Separator::LineEnd;
        m_pos += m_bytes[m_pos] == '\r' ? 2 : 1;
        ++m_line;
    }
    return value;
}

std::optional<std::string> FieldReader::readText()
{
    const auto value = nextField();
    if (!value) {
        return std::nullopt;
    }
    return std::string(*value);
}

std::optional<double> FieldReader::readNumber()
{
    const auto value = nextField();
    if (!value) {
        return std::nullopt;
    }
    return Val(*value);
}

std::optional<std::int16_t> FieldReader::readInt16()
{
    const auto number = readNumber();
    if (!number) {
        return std::nullopt;
    }
    const auto whole = ToInt16(*number);
    if (!whole) {
        fail(NumberText(*number) + " is outside -32768 to 32767");
    }
    return whole;
}

std::optional<Date> FieldReader::readDate()
{
    const auto value = nextField();
    if (!value) {
        return std::nullopt;
    }
    // Exactly #yyyy-mm-dd#, and a day that the calendar has.
    const std::string_view v = *value;
    const auto digitsAt = [&](std::size_t from, std::size_t count) {
        int number = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!isDigit(v[i])) {
                return -1;
            }
            number = number * 10 + (v[i] - '0');
        }
        return number;
    };
    if (v.size() == 12 && v[0] == '#' && v[5] == '-' && v[8] == '-' && v[11] == '#') {
        const int year = digitsAt(1, 4);
        const int month = digitsAt(6, 2);
        const int day = digitsAt(9, 2);
        if (year >= 0 && month >= 0 && day >= 0) {
            const Date date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
            if (date.ok()) {
                return date;
            }
        }
    }
    fail("no date of the form #yyyy-mm-dd#");
    return std::nullopt;
}

}  // namespace veltrano
