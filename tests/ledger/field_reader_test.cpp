/*
 * Checks how FieldReader takes comma-separated text apart, from tables of byte strings and
 * expected results. One group reads whole inputs as text and compares value, separator and line
 * number for each field; a second reads on until a fault comes and checks its text and line. The
 * last two read a single field as a number, a 16-bit integer or a date. A reader moves forward
 * with each read, so its separator and line describe the field read last, and a field to be read
 * in two ways needs two readers.
 */
#include "ledger/field_reader.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"

namespace veltrano {
namespace {

using test::faultText;
using test::PrintTo;
using test::valueOf;
using namespace std::chrono_literals;
using Separator = FieldReader::Separator;

struct ReadField {
    std::string value;
    Separator separator;
    int line;

    bool operator==(const ReadField&) const = default;
};

// Lets GoogleTest print a field in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const ReadField& f)
{
    // Indexed by the enumerator's value, so the names must stay in the order of
    // FieldReader::Separator.
    static const char* const kSeparators[] = {"Comma", "LineEnd", "EndOfFile"};
    return os << '{' << '"' << f.value << "\", " << kSeparators[static_cast<int>(f.separator)] << ", line " << f.line
              << '}';
}

struct FieldsCase {
    const char* name;
    std::string_view bytes;
    std::vector<ReadField> fields;
};

// An empty input has no fields, yet a comma at the very end is followed by one more, empty field:
// "a," gives two. Likewise a blank line is one empty field.
const FieldsCase kFieldsCases[] = {
    {"NothingAtAll", "", {}},
    {"OneLine", "a,b\r\n", {{"a", Separator::Comma, 1}, {"b", Separator::LineEnd, 1}}},
    {"NoFinalLineEnd", "a\r\nb", {{"a", Separator::LineEnd, 1}, {"b", Separator::EndOfFile, 2}}},
    {"BlanksAndTabsBeforeFields", "  a,\t b\r\n", {{"a", Separator::Comma, 1}, {"b", Separator::LineEnd, 1}}},
    {"QuotedTextHoldsCommasAndBlanks",
     "\" x, y \",z\r\n",
     {{" x, y ", Separator::Comma, 1}, {"z", Separator::LineEnd, 1}}},
    {"CharactersAfterClosingQuoteSkipped",
     "\"q\" junk,z\r\n",
     {{"q", Separator::Comma, 1}, {"z", Separator::LineEnd, 1}}},
    {"UnquotedLosesTrailingBlanks", "abc \t,d e  \r\n", {{"abc", Separator::Comma, 1}, {"d e", Separator::LineEnd, 1}}},
    {"EmptyFields",
     ",,\r\n\r\n",
     {{"", Separator::Comma, 1}, {"", Separator::Comma, 1}, {"", Separator::LineEnd, 1}, {"", Separator::LineEnd, 2}}},
    {"CommaAtEndOfFile", "a,", {{"a", Separator::Comma, 1}, {"", Separator::EndOfFile, 1}}},
    {"LoneLineFeedEndsLine", "a\nb\n", {{"a", Separator::LineEnd, 1}, {"b", Separator::LineEnd, 2}}},
    {"LoneCarriageReturnIsText", "a\rb\r\n", {{"a\rb", Separator::LineEnd, 1}}},
    {"EightBitBytesUnchanged",
     "\"Caf\xe9\",\xff\x80\r\n",
     {{"Caf\xe9", Separator::Comma, 1}, {"\xff\x80", Separator::LineEnd, 1}}},
};

class FieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsTest, ReadsFieldsSeparatorsAndLines)
{
    const FieldsCase& c = GetParam();
    FieldReader reader(c.bytes);
    std::vector<ReadField> fields;
    // Stops after one field more than expected. A reader that never came to its end would then
    // fail the comparison and not hang the test.
    while (!reader.atEnd() && fields.size() <= c.fields.size()) {
        const auto value = reader.readText();
        ASSERT_TRUE(value) << value.error().text;
        fields.push_back({std::string(*value), reader.lastSeparator(), reader.line()});
    }
    EXPECT_EQ(fields, c.fields);
    // Asking for a field after the end is a failure.
    EXPECT_EQ(faultText(reader.readText()), "the file ends early");
}

INSTANTIATE_TEST_SUITE_P(FieldReader, FieldsTest, ::testing::ValuesIn(kFieldsCases), test::CaseName());

struct FailureCase {
    const char* name;
    std::string_view bytes;
    int line;
    std::string_view fault;
};

const FailureCase kFailureCases[] = {
    {"QuoteNotClosed", "a\r\n\"Milk", 2, "the file ends early"},
    {"LineFeedInsideQuotes", "\"Milk\n2%\",34\r\n", 1, "a line ends inside a quoted text"},
    {"CarriageReturnInsideQuotes", "x\r\n\"Milk\r2%\"\r\n", 2, "a line ends inside a quoted text"},
};

class FieldFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FieldFailureTest, ReportsTheFaultAndItsLine)
{
    const FailureCase& c = GetParam();
    FieldReader reader(c.bytes);
    auto value = reader.readText();
    // Ends without a count, because a read past the end is itself a fault.
    while (value) {
        value = reader.readText();
    }
    EXPECT_EQ(value.error(), (Fault{c.line, std::string(c.fault)}));
    EXPECT_EQ(reader.line(), c.line);
}

INSTANTIATE_TEST_SUITE_P(FieldReader, FieldFailureTest, ::testing::ValuesIn(kFailureCases), test::CaseName());

struct NumberFieldCase {
    const char* name;
    std::string_view bytes;
    double number;
    // Empty when the number does not fit and readInt16 must fail.
    std::optional<std::int16_t> int16;
};

// Halves go to the even neighbour: 120.5 gives 120 and 2.5 gives 2. Text without a leading number
// counts as 0 and is no fault; only the range makes a read fail.
const NumberFieldCase kNumberFieldCases[] = {
    {"Whole", "700\r\n", 700, 700},
    {"Fraction", " 120.5,", 120.5, 120},
    {"EmptyFieldIsZero", ",", 0, 0},
    {"TextIsZero", "abc\r\n", 0, 0},
    {"NumberFollowedByText", "12abc\r\n", 12, 12},
    {"QuotedNumber", "\"34\"\r\n", 34, 34},
    {"HalfToEven", "2.5\r\n", 2.5, 2},
    {"OutsideSixteenBits", "40000\r\n", 40000, std::nullopt},
};

class NumberFieldTest : public ::testing::TestWithParam<NumberFieldCase> {};

TEST_P(NumberFieldTest, ReadsNumbersAndSixteenBitIntegers)
{
    const NumberFieldCase& c = GetParam();
    EXPECT_EQ(valueOf(FieldReader(c.bytes).readNumber()), c.number);
    FieldReader reader(c.bytes);
    const auto int16 = reader.readInt16();
    EXPECT_EQ(valueOf(int16), c.int16);
    // The message names 40000, the one value out of range in the table; another such case would
    // need its own text.
    if (!c.int16) {
        EXPECT_EQ(faultText(int16), "40000 is outside -32768 to 32767");
    }
}

INSTANTIATE_TEST_SUITE_P(FieldReader, NumberFieldTest, ::testing::ValuesIn(kNumberFieldCases), test::CaseName());

struct DateFieldCase {
    const char* name;
    std::string_view bytes;
    std::optional<Date> date;
};

// Month and day need two digits, and the day must exist: 29 February is read for 2024 and refused
// for 2023.
const DateFieldCase kDateFieldCases[] = {
    {"Date", "#2024-03-05#,", 2024y / 3 / 5},
    {"LeapDay", "#2024-02-29#\r\n", 2024y / 2 / 29},
    {"BlanksAround", "  #2024-03-05#  ,", 2024y / 3 / 5},
    {"NoLeapDay", "#2023-02-29#,", std::nullopt},
    {"MonthThirteen", "#2024-13-05#,", std::nullopt},
    {"ShortForm", "#2024-3-5#,", std::nullopt},
    {"NoHashes", "2024-03-05,", std::nullopt},
    {"TextAfterDate", "#2024-03-05#x,", std::nullopt},
    {"Empty", ",", std::nullopt},
};

class DateFieldTest : public ::testing::TestWithParam<DateFieldCase> {};

TEST_P(DateFieldTest, ReadsOnlyCalendarDatesInHashes)
{
    const DateFieldCase& c = GetParam();
    const auto date = FieldReader(c.bytes).readDate();
    EXPECT_EQ(valueOf(date), c.date);
    if (!c.date) {
        EXPECT_EQ(faultText(date), "no date of the form #yyyy-mm-dd#");
    }
}

INSTANTIATE_TEST_SUITE_P(FieldReader, DateFieldTest, ::testing::ValuesIn(kDateFieldCases), test::CaseName());

}  // namespace
}  // namespace veltrano
