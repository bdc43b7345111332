#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/day_ledger.h"
#include "ledger/expected.h"

namespace veltrano {

// Reads the comma-separated text-field encoding of both files as a stream of
// fields, from bytes that the caller has read whole. Line ends are CR LF (a
// lone LF is taken as one too). A read that fails gives the reason and the
// line on which the field began.
class FieldReader final {
public:
    // What ended the field just read.
    enum class Separator { Comma, LineEnd, EndOfFile };

    explicit FieldReader(std::string_view bytes);

    // A text as a view into the bytes, valid as long as they are.
    Expected<std::string_view> readText();
    Expected<double> readNumber();
    Expected<std::int16_t> readInt16();
    Expected<Date> readDate();

    // True once nothing but the end of the file is left.
    bool atEnd() const;
    // The bytes not read yet.
    std::string_view rest() const { return m_bytes.substr(m_pos); }
    // The separator that ended the last field read.
    Separator lastSeparator() const { return m_lastSeparator; }
    // The 1-based line on which the last field read (or the failed read) began.
    int line() const { return m_fieldLine; }

private:
    Expected<std::string_view> nextField();
    // Where the field from `from` on ends: its comma or line feed, else the end.
    std::size_t separatorFrom(std::size_t from);
    Fault fault(std::string reason) const { return Fault{m_fieldLine, std::move(reason)}; }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    Separator m_lastSeparator = Separator::LineEnd;
    // The first line feed at or after m_pos, once looked for; npos before that.
    std::size_t m_lineFeed = std::string_view::npos;
};

// The bytes after the UTF-8 byte order mark that some editors write at the
// start of a file; all of them when they begin with none. The file is the
// same without it, and is saved without it.
std::string_view withoutByteOrderMark(std::string_view bytes);

// Reads the fields of a file whose every line holds a fixed number of them,
// and checks after each field that its line goes on or ends as the layout
// wants: every field but the last of a line ends with a comma, the last with
// a line end. The first fault is kept, with its line.
class LayoutReader final {
public:
    explicit LayoutReader(std::string_view bytes) : m_bytes(bytes), m_reader(bytes) {}

    FieldReader& fields() { return m_reader; }

    // Whether the field was read and ended as the line's layout wants. A field
    // that the end of the file cut short is reported as that, whatever its value.
    // The last field of a line may end with the file, as in a file whose last
    // line lacks its line end; a further field that the layout wants is then
    // missing, and the next read says that the file ends early.
    template <typename T>
    bool ended(const Expected<T>& field, bool lastOfLine)
    {
        if (m_reader.lastSeparator() == FieldReader::Separator::EndOfFile &&
            !(lastOfLine && field && lastFieldHasData())) {
            return fail("the file ends early");
        }
        if (!field) {
            return fail(field.error().text);
        }
        const bool lineEnded = m_reader.lastSeparator() != FieldReader::Separator::Comma;
        if (lastOfLine && !lineEnded) {
            return fail("the line holds more fields than it should");
        }
        if (!lastOfLine && lineEnded) {
            return fail("the line holds fewer fields than it should");
        }
        return true;
    }

    // Keeps `text` as the fault, on the line of the last field read; false.
    bool fail(std::string text);
    // Keeps `fault` with its own line; false.
    bool fail(Fault fault);
    const Fault& fault() const { return m_fault; }

    // True when only blanks and line ends are left.
    bool onlyBlanksLeft() const;
    // Keeps the fault that something other than blank lines follows the last
    // record, on the line where it begins; false. Only when !onlyBlanksLeft().
    bool failOnStray();

private:
    // Whether the file's last field, after its last comma or line end, holds
    // more than blanks: a file cut right after a comma has lost that field.
    bool lastFieldHasData() const;

    std::string_view m_bytes;
    FieldReader m_reader;
    Fault m_fault;
};

}  // namespace veltrano
