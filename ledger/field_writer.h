#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "ledger/day_ledger.h"

namespace veltrano {

// A text, a number or a date, as one field of a line.
struct TextField {
    std::string_view text;
};
using Field = std::variant<TextField, double, Date>;

// Builds the bytes of a file in the text-field encoding: fields separated by
// single commas, texts in double quotes, each line ended by CR LF.
class FieldWriter final {
public:
    void writeLine(std::initializer_list<Field> fields);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The encoding has no escape: a double quote would end the text early and a
// CR or LF would split its line. Such characters become ' and a blank, so a
// name always reads back as written and never shifts the lines after it.
std::string encodableText(std::string_view text);

}  // namespace veltrano
