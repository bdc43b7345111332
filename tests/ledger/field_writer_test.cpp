/*
 * Checks the bytes that FieldWriter produces, and that FieldReader gets the same values back from
 * them. The first test compares whole lines with fixed text. The second writes awkward texts,
 * reads them again and follows the reader to the end, so a stray quote or line end would show in
 * the fields after it.
 */
#include "ledger/field_writer.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"

#include "ledger/field_reader.h"

namespace veltrano {
namespace {

using test::PrintTo;
using namespace std::chrono_literals;

TEST(FieldWriterTest, WritesTextsNumbersAndDatesSeparatedByCommas)
{
    FieldWriter writer;
    writer.writeLine({2024y / 3 / 5, 120.5, 46.0, 3.0});
    writer.writeLine({TextField{"Milk, 2%"}, -34.0});
    // The year is filled up to four digits, so 987 becomes 0987, which fits the form #yyyy-mm-dd#
    // that the reader asks for.
    writer.writeLine({std::chrono::year(987) / 1 / 2});
    EXPECT_EQ(writer.bytes(), "#2024-03-05#,120.5,46,3\r\n\"Milk, 2%\",-34\r\n#0987-01-02#\r\n");
}

struct EncodableCase {
    const char* name;
    std::string_view text;
    std::string_view encodable;
};

// Each byte is replaced by one byte: "\r\n" turns into two blanks, not one.
const EncodableCase kEncodableCases[] = {
    {"PlainText", "Milk, 2%", "Milk, 2%"},         {"DoubleQuotes", "Say \"cheese\"", "Say 'cheese'"},
    {"LineEnds", "two\r\nlines\n", "two  lines "}, {"LoneCarriageReturn", "a\rb", "a b"},
    {"EightBitBytes", "Caf\xe9", "Caf\xe9"},
};

class EncodableTextTest : public ::testing::TestWithParam<EncodableCase> {};

// The writer stores every text in its encodable form, so the line reads back
// as that form and the next line still starts where it should.
TEST_P(EncodableTextTest, WrittenTextReadsBackAsItsEncodableForm)
{
    const EncodableCase& c = GetParam();
    EXPECT_EQ(encodableText(c.text), c.encodable);

    FieldWriter writer;
    writer.writeLine({TextField{c.text}, 12.0});
    writer.writeLine({TextField{"next"}});
    FieldReader reader(writer.bytes());
    EXPECT_EQ(test::valueOf(reader.readText()), std::string(c.encodable));
    EXPECT_EQ(test::valueOf(reader.readNumber()), 12.0);
    EXPECT_EQ(reader.lastSeparator(), FieldReader::Separator::LineEnd);
    EXPECT_EQ(test::valueOf(reader.readText()), "next");
    EXPECT_EQ(reader.line(), 2);
    EXPECT_TRUE(reader.atEnd());
}

INSTANTIATE_TEST_SUITE_P(FieldWriter, EncodableTextTest, ::testing::ValuesIn(kEncodableCases), test::CaseName());

}  // namespace
}  // namespace veltrano
