/*
 * Pins how doubles, 16-bit integers and text turn into one another: Val takes the leading number
 * from loose text, NumberText writes a value with up to 15 significant digits, and ToInt16 rounds
 * to a 16-bit integer or gives no value. Tables of cases feed parameterized tests that run under
 * both locales, so code that took its decimal mark from the C library would fail in the comma one.
 * CommaLocaleTest checks the premise behind that.
 */
#include "ledger/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "case_name.h"

#include "comma_locale.h"

namespace veltrano {
namespace {

using test::InLocale;
using test::kBothLocales;
using test::localeCaseName;
using test::NumberLocale;
using test::PrintTo;

struct ValCase {
    const char* name;
    std::string_view text;
    double expected;
};

// Results are compared exactly, without a tolerance. Blanks, tabs and line feeds are skipped even
// between digits, so "1 50" is 150, and text without a number gives 0, not an error. The 18 hex
// digits F stand for 2^72 - 1, which rounds to 2^72 as a double. In "123456789e308" the exponent
// alone would fit; only together with the mantissa does the value pass DBL_MAX.
const ValCase kValCases[] = {
    {"Empty", "", 0},
    {"LeadingPoint", ".5", 0.5},
    {"Negative", "-3", -3},
    {"PlusSign", "+7", 7},
    {"Exponent", "1e3", 1000},
    {"ExponentD", "1D2", 100},
    {"NegativeExponentLowerD", "1d-2", 0.01},
    {"ExponentWithoutDigits", "2E+", 2},
    {"SecondPointEnds", "12.5.3", 12.5},
    {"TrailingPoint", "5.", 5},
    {"NoNumber", "abc", 0},
    {"SignOnly", "-", 0},
    {"PointOnly", ".", 0},
    {"BlanksInside", "1 50", 150},
    {"TabsAndLineFeeds", "\t-\n2", -2},
    {"UnitAfterNumber", "12.5g", 12.5},
    {"CommaEndsNumber", "1,5", 1},
    {"Hex", "&HFF", 255},
    {"HexLowerCase", "&hff", 255},
    {"Octal", "&O17", 15},
    {"OctalStopsAtEight", "&O78", 7},
    {"HexWithoutDigits", "&H", 0},
    {"AmpersandAlone", "&X1", 0},
    {"HexBeyond64Bits", "&HFFFFFFFFFFFFFFFFFF", 4722366482869645213696.0},
    {"OverflowSaturates", "1e400", DBL_MAX},
    {"NegativeOverflowSaturates", "-1e400", -DBL_MAX},
    {"LongMantissaOverflows", "123456789e308", DBL_MAX},
    {"UnderflowGivesZero", "1e-400", 0},
    {"FractionUnderflowGivesZero", "0.0001e-400", 0},
};

using ValTest = InLocale<std::tuple<NumberLocale, ValCase>>;

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    const ValCase& c = std::get<1>(GetParam());
    const double value = Val(c.text);
    EXPECT_EQ(value, c.expected) << "text: " << c.text;
    // Fails even if a row itself expected an infinity, which the comparison above would let
    // through.
    EXPECT_TRUE(std::isfinite(value));
}

INSTANTIATE_TEST_SUITE_P(Numbers, ValTest, ::testing::Combine(kBothLocales, ::testing::ValuesIn(kValCases)),
                         localeCaseName<ValCase>);

struct NumberTextCase {
    const char* name;
    double value;
    std::string_view expected;
};

// Fifteen significant digits decide the form: 999999999999999 stays whole, while 1e15 needs a
// sixteenth digit and gets an exponent. The sum 0.1 + 0.2 is 0.30000000000000004 as a double and
// rounds to 0.3. Minus zero loses its sign.
const NumberTextCase kNumberTextCases[] = {
    {"Whole", 700, "700"},
    {"Fraction", 130.5, "130.5"},
    {"NegativeWhole", -20, "-20"},
    {"BelowOne", 0.5, "0.5"},
    {"NegativeBelowOne", -0.5, "-0.5"},
    {"Zero", 0, "0"},
    {"NegativeZero", -0.0, "0"},
    {"FifteenDigitsWhole", 999999999999999, "999999999999999"},
    {"SixteenDigitsWhole", 1e15, "1e+15"},
    {"Large", 1e20, "1e+20"},
    {"Small", 1e-5, "1e-05"},
    {"BinaryFraction", 0.1 + 0.2, "0.3"},
    {"ThirdRoundsAt15Digits", 1.0 / 3.0, "0.333333333333333"},
    {"TwoThirdsRoundsUp", 2.0 / 3.0, "0.666666666666667"},
    {"LargestDouble", DBL_MAX, "1.79769313486232e+308"},
    {"LowestInt16", -32768, "-32768"},
};

using NumberTextTest = InLocale<std::tuple<NumberLocale, NumberTextCase>>;

// The round trip compares texts, since 1.0 / 3.0 cannot come back exactly from 15 digits. DBL_MAX
// is rounded up to 1.79769313486232e+308, beyond the largest double, so that row relies on Val
// saturating to DBL_MAX.
TEST_P(NumberTextTest, WritesThePointFormAndValReadsItBack)
{
    const NumberTextCase& c = std::get<1>(GetParam());
    const std::string text = NumberText(c.value);
    EXPECT_EQ(text, c.expected);
    // Val gives the number back to the 15 digits that the text holds.
    EXPECT_EQ(NumberText(Val(text)), text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberTextTest,
                         ::testing::Combine(kBothLocales, ::testing::ValuesIn(kNumberTextCases)),
                         localeCaseName<NumberTextCase>);

TEST(NumberTextTest, EmptyValueGivesEmptyText)
{
    // An absent value gives no text, whereas a zero gives "0", so the two stay distinct.
    EXPECT_EQ(NumberText(std::optional<double>()), "");
    EXPECT_EQ(NumberText(std::optional<double>(65)), "65");
}

struct ToInt16Case {
    const char* name;
    double value;
    std::optional<std::int16_t> expected;
};

// The range applies to the rounded value: 32767.5 goes to the even 32768 and is refused, while
// -32768.5 goes to the even -32768 and still fits.
const ToInt16Case kToInt16Cases[] = {
    {"HalfToEvenDown", 2.5, 2},
    {"HalfToEvenUp", 3.5, 4},
    {"NegativeHalfToEven", -2.5, -2},
    {"NegativeHalfUp", -3.5, -4},
    {"HalfOfZero", 0.5, 0},
    {"BelowHalf", 70.4, 70},
    {"AboveHalf", 70.6, 71},
    {"NegativeBelowHalf", -0.4, 0},
    {"NearTop", 32767.4, 32767},
    {"HalfAboveTop", 32767.5, std::nullopt},
    {"FarAboveTop", 40000, std::nullopt},
    {"HalfBelowBottom", -32768.5, -32768},
    {"BelowBottom", -32768.6, std::nullopt},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    {"Infinity", std::numeric_limits<double>::infinity(), std::nullopt},
};

using ToInt16NumberTest = InLocale<std::tuple<NumberLocale, ToInt16Case>>;

TEST_P(ToInt16NumberTest, RoundsHalfToEvenWithinSixteenBits)
{
    const ToInt16Case& c = std::get<1>(GetParam());
    EXPECT_EQ(ToInt16(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ToInt16NumberTest,
                         ::testing::Combine(kBothLocales, ::testing::ValuesIn(kToInt16Cases)),
                         localeCaseName<ToInt16Case>);

struct ToInt16TextCase {
    const char* name;
    std::string_view text;
    std::optional<std::int16_t> expected;
};

// The whole text has to be a number here: "12g" gives no value, where Val would stop at the unit,
// and empty text gives no value instead of 0. "35E-1" is 3.5 and rounds to the even 4.
const ToInt16TextCase kToInt16TextCases[] = {
    {"Whole", "700", 700},
    {"Negative", "-20", -20},
    {"HalfToEven", "2.5", 2},
    {"Exponent", "1e3", 1000},
    {"SignedExponent", "35E-1", 4},
    {"Overflow", "40000", std::nullopt},
    {"Empty", "", std::nullopt},
    {"NoNumber", "abc", std::nullopt},
    {"TrailingCharacters", "12g", std::nullopt},
    {"LeadingBlank", " 12", std::nullopt},
    {"PlusSign", "+5", std::nullopt},
    {"CommaDecimal", "1,5", std::nullopt},
    {"NoDigitBeforePoint", ".5", std::nullopt},
    {"NoDigitAfterPoint", "5.", std::nullopt},
    {"ExponentWithoutDigits", "5e", std::nullopt},
};

using ToInt16TextTest = InLocale<std::tuple<NumberLocale, ToInt16TextCase>>;

TEST_P(ToInt16TextTest, AcceptsOnlyTheNumberTextForm)
{
    const ToInt16TextCase& c = std::get<1>(GetParam());
    EXPECT_EQ(ToInt16(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ToInt16TextTest,
                         ::testing::Combine(kBothLocales, ::testing::ValuesIn(kToInt16TextCases)),
                         localeCaseName<ToInt16TextCase>);

// The comma cases above prove something only when the C library itself does
// write a comma there.
using CommaLocaleTest = InLocale<NumberLocale>;

TEST_P(CommaLocaleTest, TheCLibraryWritesACommaDecimalMark)
{
    char text[16];
    // snprintf takes its decimal mark from the C locale in force, and 1.5 is exact in binary, so
    // no rounding blurs the result.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5");
}

INSTANTIATE_TEST_SUITE_P(Numbers, CommaLocaleTest, ::testing::Values(NumberLocale::Comma), test::LocaleParamName());

}  // namespace
}  // namespace veltrano
