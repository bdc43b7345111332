/*
 * Checks that utf8Text keeps bytes that are valid UTF-8 and otherwise reads the whole text as
 * Windows-1252.
 */
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "ledger/stored_text.h"

namespace veltrano {
namespace {

using test::PrintTo;

struct TextCase {
    std::string name;
    std::string bytes;
    std::string text;  // UTF-8, typed by hand
};

class StoredTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StoredTextTest, utf8Text) { EXPECT_EQ(utf8Text(GetParam().bytes), GetParam().text); }

// The last two rows look like UTF-8 but encode a surrogate and a value above U+10FFFF. Each byte
// is then converted alone, 0x80 becoming the euro sign.
const TextCase kCases[] = {
    {"ValidUtf8IsKept", "Cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x8d\xb3", "Cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x8d\xb3"},
    {"AccentsOfWindows1252", "Caf\xe9 \x93x\x94", "Caf\xc3\xa9 \xe2\x80\x9cx\xe2\x80\x9d"},
    {"UnassignedBytesAsControls", "a\x81\x9d", "a\xc2\x81\xc2\x9d"},
    {"SurrogateIsNotUtf8", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
    {"BeyondTheLastCharacterIsNotUtf8", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"},
};

INSTANTIATE_TEST_SUITE_P(Names, StoredTextTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace veltrano
