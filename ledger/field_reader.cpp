/*
 * Splits comma-separated text into fields and reads them as text, numbers, 16-bit integers or
 * dates. The typed reads all go through one routine that moves a shared position past the field
 * and its separator and notes which separator it was, so fields must be read in file order. A
 * value that fails its conversion has already been consumed. Further checks look at what is left
 * after the last record and keep a fault with the line it concerns.
 */
#include "ledger/field_reader.h"

#include <algorithm>
#include <utility>

#include "ledger/numbers.h"

namespace veltrano {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FieldReader::FieldReader(std::string_view bytes) : m_bytes(bytes) {}

// A comma promises one more field, even an empty one. The text "a," gives "a", then an empty
// field, and only then the end, while "a" with a line feed after it ends at once.
bool FieldReader::atEnd() const { return m_pos == m_bytes.size() && m_lastSeparator != Separator::Comma; }

// A field ends at a comma, a line feed or the end of the file. The line's
// line feed is looked for once, and each comma only before it.
std::size_t FieldReader::separatorFrom(std::size_t from)
{
    // The remembered line feed stays good until the position passes it. The size of the text
    // stands for "no line feed left", so that search is not repeated for later fields.
    if (m_lineFeed == std::string_view::npos || m_lineFeed < from) {
        m_lineFeed = m_bytes.find('\n', from);
        if (m_lineFeed == std::string_view::npos) {
            m_lineFeed = m_bytes.size();
        }
    }
    const std::size_t comma = m_bytes.substr(0, m_lineFeed).find(',', from);
    return comma == std::string_view::npos ? m_lineFeed : comma;
}

// The value returned is a view into the input bytes and is valid only as long as they are.
Expected<std::string_view> FieldReader::nextField()
{
    // Taking the separator may move m_line on to the next line, so the line on which this field
    // starts is kept first.
    m_fieldLine = m_line;
    if (atEnd()) {
        return fault("the file ends early");
    }
    while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos])) {
        ++m_pos;
    }

    // The CR of a CR LF belongs to the line end, while a lone CR is an
    // ordinary character.
    std::string_view value;
    // Commas between the quotes belong to the text. The first quote after the opening one closes
    // it, so there is no way to write a quote inside.
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
        const std::size_t start = m_pos + 1;
        const std::size_t close = m_bytes.find('"', start);
        const std::string_view quoted =
            m_bytes.substr(start, close == std::string_view::npos ? std::string_view::npos : close - start);
        // A quoted text never spans lines, and a CR inside one is refused too, so
        // that no text read ever holds a character the writer cannot carry.
        if (quoted.find('\n') != std::string_view::npos || quoted.find('\r') != std::string_view::npos) {
            return fault("a line ends inside a quoted text");
        }
        // The line end test comes first, so this is reached only when the opening quote stands on
        // the last line and nothing closes it.
        if (close == std::string_view::npos) {
            return fault("the file ends early");
        }
        value = quoted;
        // Whatever stands between the closing quote and the separator is dropped.
        m_pos = separatorFrom(close + 1);
    } else {
        const std::size_t start = m_pos;
        m_pos = separatorFrom(start);
        std::size_t end = m_pos;
        // For "12 " before CR LF, the CR goes first and the blank after it, leaving "12". In the
        // other order the CR would shield the blank from the trimming below.
        if (end > start && end < m_bytes.size() && m_bytes[end] == '\n' && m_bytes[end - 1] == '\r') {
            --end;
        }
        while (end > start && isBlank(m_bytes[end - 1])) {
            --end;
        }
        value = m_bytes.substr(start, end - start);
    }

    if (m_pos == m_bytes.size()) {
        m_lastSeparator = Separator::EndOfFile;
    } else if (m_bytes[m_pos] == ',') {
        m_lastSeparator = Separator::Comma;
        ++m_pos;
    } else {
        m_lastSeparator = Separator::LineEnd;
        ++m_pos;
        ++m_line;
    }
    return value;
}

Expected<std::string_view> FieldReader::readText() { return nextField(); }

Expected<double> FieldReader::readNumber()
{
    const auto value = nextField();
    if (!value) {
        return value.error();
    }
    return Val(*value);
}

Expected<std::int16_t> FieldReader::readInt16()
{
    const auto number = readNumber();
    if (!number) {
        return number.error();
    }
    // ToInt16 gives no value for a number that does not fit, and the fault then quotes the number
    // as it was read.
    const auto whole = ToInt16(*number);
    if (!whole) {
        return fault(NumberText(*number) + " is outside -32768 to 32767");
    }
    return *whole;
}

Expected<Date> FieldReader::readDate()
{
    const auto value = nextField();
    if (!value) {
        return value.error();
    }
    // Exactly #yyyy-mm-dd#, and a day that the calendar has.
    const std::string_view v = *value;
    // Gives -1 when a character is not a digit, which the caller can tell from every real number,
    // 0 included. It does not check bounds, so the length test must come before it.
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
            // The form alone would let #2023-02-29# through; ok() refuses it because 2023 has no
            // 29 February.
            if (date.ok()) {
                return date;
            }
        }
    }
    return fault("no date of the form #yyyy-mm-dd#");
}

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return bytes;
}

bool LayoutReader::fail(std::string text) { return fail(Fault{m_reader.line(), std::move(text)}); }

// Returns false so that a reading step can record its fault and give up in one return statement.
bool LayoutReader::fail(Fault fault)
{
    m_fault = std::move(fault);
    return false;
}

bool LayoutReader::onlyBlanksLeft() const
{
    return m_reader.rest().find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Call this only when onlyBlanksLeft() is false: the count of line feeds runs up to the first
// character that is not blank, so there has to be one.
bool LayoutReader::failOnStray()
{
    const std::string_view rest = m_reader.rest();
    const std::size_t stray = rest.find_first_not_of(" \t\r\n");
    const int line = m_reader.line() + 1 + static_cast<int>(std::count(rest.begin(), rest.begin() + stray, '\n'));
    return fail(Fault{line, "unexpected data after the last record"});
}

// Looks at the text after the last comma or line feed of the whole input, wherever the reader
// stands. With "1,2" that is "2", so true; with a line feed after the 2 nothing follows, so false.
bool LayoutReader::lastFieldHasData() const
{
    const std::size_t separator = m_bytes.find_last_of(",\n");
    const std::string_view last = m_bytes.substr(separator == std::string_view::npos ? 0 : separator + 1);
    return last.find_first_not_of(" \t\r") != std::string_view::npos;
}

}  // namespace veltrano
