#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/day_ledger.h"

namespace veltrano {

// Reads the comma-separated text-field encoding of both files as a stream of
// fields, from bytes that the caller has read whole. Line ends are CR LF (a
// lone LF is taken as one too). Every read returns nullopt on failure and
// leaves the reason in fault().
class FieldReader final {
public:
    // What ended the field just read.
    enum class Separator { Comma, LineEnd, EndOfFile };

    explicit FieldReader(std::string_view bytes);

    // A text as a view into the bytes, valid as long as they are.
    std::optional<std::string_view> readText();
    std::optional<double> readNumber();
    std::optional<std::int16_t> readInt16();
    std::optional<Date> readDate();

    // True once nothing but the end of the file is left.
    bool atEnd() const;
    // The bytes not read yet.
    std::string_view rest() const { return m_bytes.substr(m_pos); }
    // The separator that ended the last field read.
    Separator lastSeparator() const { return m_lastSeparator; }
    // The 1-based line on which the last field read (or the failed read) began.
    int line() const { return m_fieldLine; }
    const std::string& fault() const { return m_fault; }

private:
    std::optional<std::string_view> nextField();
    bool fail(std::string reason);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    Separator m_lastSeparator = Separator::LineEnd;
    std::string m_fault;
};

}  // namespace veltrano
