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

}  // namespace veltrano
