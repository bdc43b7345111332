/*
 * Pins the byte format of the record file and what reading, writing and setting aside such files
 * do to memory and disk. Most tests start from one pair, the text kExample and the state that
 * makeExampleState builds: the writer has to turn the state into the text, and the reader the text
 * into the state. Altered copies of the text either read as the same state or are refused with a
 * line number and a reason, leaving the caller's state as it was. The last group works on files in
 * a temporary folder, including a record file reached through a link.
 */
#include "ledger/record_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"

#include "comma_locale.h"
#include "ledger_state.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

using test::PrintTo;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::sameState;

// A ledger saved on 5 March 2024: a budget of 120.5, 46 g today from two
// entries (the milk added after the eggs), three finished days and one entry
// in each previous day's list.
constexpr std::string_view kExample =
    "#2024-03-05#,120.5,46,3\r\n"
    "98\r\n"
    "110\r\n"
    "87\r\n"
    "2\r\n"
    "\"Milk, 2%\",34\r\n"
    "\"Eggs\",12\r\n"
    "1\r\n"
    "\"Chicken\",98\r\n"
    "1\r\n"
    "\"Tuna\",110\r\n"
    "1\r\n"
    "\"Beans\",87\r\n";

// Builds the state that kExample stands for, so the two have to change together. It sets only what
// the file stores; derived fields and slots above the counts keep their contents, which is why the
// tests that need an expected state start from newly made objects.
void makeExampleState(DayLedger& ledger, DietRecords& records)
{
    ledger.RecordDate = 2024y / 3 / 5;
    ledger.Budget = 120.5;
    ledger.TodayTotal = 46;
    ledger.DayCount = 3;
    ledger.DailyTotals[0] = 98;
    ledger.DailyTotals[1] = 110;
    ledger.DailyTotals[2] = 87;
    records.Today.Count = 2;
    records.Today.Entries[0] = {"Milk, 2%", 34};
    records.Today.Entries[1] = {"Eggs", 12};
    records.Prev.Count = 1;
    records.Prev.Entries[0] = {"Chicken", 98};
    records.Prev2.Count = 1;
    records.Prev2.Entries[0] = {"Tuna", 110};
    records.Prev3.Count = 1;
    records.Prev3.Entries[0] = {"Beans", 87};
}

// The example file with line `line` (1-based) replaced by `text`.
std::string exampleWithLine(int line, std::string_view text)
{
    std::string bytes(kExample);
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        start = bytes.find("\r\n", start) + 2;
    }
    // The line's own end stays in place. A text that holds a line end therefore adds a line, and
    // the lines after it move down by one.
    bytes.replace(start, bytes.find("\r\n", start) - start, text);
    return bytes;
}

std::string replaced(std::string bytes, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again and the loop ends. `from` must not be empty, as an empty text is found at any
    // position.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
    }
    return bytes;
}

using ExampleFileTest = test::InLocale<test::NumberLocale>;

// Both locales matter because the comma separates fields: a budget written as 120,5 would turn the
// first line's four fields into five.
TEST_P(ExampleFileTest, StateWritesTheExampleByteForByte)
{
    DayLedger ledger;
    DietRecords records;
    makeExampleState(ledger, records);
    EXPECT_EQ(recordFileBytes(ledger, records), kExample);
}

TEST_P(ExampleFileTest, ExampleReadsIntoTheState)
{
    DayLedger ledger;
    DietRecords records;
    // Stops here on a fault, as comparing a state that was not loaded would only add noise.
    ASSERT_EQ(test::faultIn(parseRecordFile(kExample, ledger, records)), std::nullopt);
    DayLedger expected;
    DietRecords expectedRecords;
    makeExampleState(expected, expectedRecords);
    EXPECT_TRUE(sameState(ledger, records, expected, expectedRecords));
}

INSTANTIATE_TEST_SUITE_P(RecordFile, ExampleFileTest, test::kBothLocales, test::LocaleParamName());

TEST(RecordFileTest, LineOneHoldsTheRecordDate)
{
    DayLedger ledger;
    DietRecords records;
    makeExampleState(ledger, records);
    // Month and day both have two digits here; the example's 03-05 covers the padding with zeros.
    ledger.RecordDate = 2023y / 12 / 31;
    EXPECT_TRUE(recordFileBytes(ledger, records).starts_with("#2023-12-31#,120.5,46,3\r\n"));
}

TEST(RecordFileTest, NewFileHoldsFiveLinesAndKeepsTheBalance)
{
    DayLedger ledger;
    DietRecords records;
    makeExampleState(ledger, records);
    ledger.Balance = 74.5;
    resetToNewFile(ledger, records, 2024y / 3 / 6);
    // The date line is followed by four zero counts, one for each list. With a day count of 0 no
    // lines for daily totals stand between them. The balance is not part of the file, so only the
    // check of the field below can show that it was kept.
    EXPECT_EQ(recordFileBytes(ledger, records), "#2024-03-06#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(ledger.Budget, 700);
    EXPECT_EQ(ledger.TodayTotal, 0);
    EXPECT_EQ(ledger.Balance, 74.5);
    EXPECT_EQ(ledger.RecordDate, 2024y / 3 / 6);
}

// Loading sets the stored fields; the derived ones and the slots above the
// counts keep what they held.
TEST(RecordFileTest, LoadChangesOnlyTheStoredFields)
{
    DayLedger ledger;
    DietRecords records;
    ledger.Balance = 1;
    ledger.AverageFlag = 1;
    ledger.WeekAverages[0] = 65;
    ledger.WeekCount = 1;
    // Slot 5 lies above the three totals and the two entries for today that the example holds, so
    // a load that cleared whole arrays would show here.
    ledger.DailyTotals[5] = 77;
    records.Today.Entries[5] = {"old", 5};
    ASSERT_EQ(test::faultIn(parseRecordFile(kExample, ledger, records)), std::nullopt);
    EXPECT_EQ(ledger.Balance, 1);
    EXPECT_EQ(ledger.AverageFlag, 1);
    EXPECT_EQ(ledger.WeekAverages[0], 65);
    EXPECT_EQ(ledger.WeekCount, 1);
    EXPECT_EQ(ledger.DailyTotals[5], 77);
    EXPECT_EQ(records.Today.Entries[5].Name, "old");
    EXPECT_EQ(ledger.Budget, 120.5);
}

TEST(RecordFileTest, ValuesAreLoadedWithoutRangeChecks)
{
    DayLedger ledger;
    DietRecords records;
    // A budget of 5000, a negative total and, below, a budget of 0 are all taken as they stand.
    // The counts differ: the damage cases show that those are held to the number of slots.
    ASSERT_EQ(test::faultIn(parseRecordFile(exampleWithLine(1, "#2024-03-05#,5000,-3.25,3"), ledger, records)),
              std::nullopt);
    EXPECT_EQ(ledger.Budget, 5000);
    EXPECT_EQ(ledger.TodayTotal, -3.25);
    ASSERT_EQ(test::faultIn(parseRecordFile(exampleWithLine(1, "#2024-03-05#,0,46,3"), ledger, records)), std::nullopt);
    EXPECT_EQ(ledger.Budget, 0);
}

// The bytes are an owning string because the rows are built from temporaries; a view would outlive
// the text it points to.
struct VariantCase {
    const char* name;
    std::string bytes;
};

// Forms the writer never produces but the reader takes, each the example.
const VariantCase kVariantCases[] = {
    {"LoneLineFeeds", replaced(std::string(kExample), "\r\n", "\n")},
    {"BlankLinesAfterTheLastRecord", std::string(kExample) + "\r\n \t\r\n\n"},
    {"BlanksBeforeFields", exampleWithLine(6, " \t\"Milk, 2%\", 34")},
    {"TrailingBlanks", exampleWithLine(2, "98  ")},
    {"QuotedCount", exampleWithLine(5, "\"2\"")},
    {"UnquotedName", exampleWithLine(7, "Eggs ,12")},
    {"TrailingZeroInBudget", exampleWithLine(1, "#2024-03-05#,120.50,46,3")},
};

class VariantTest : public ::testing::TestWithParam<VariantCase> {};

// Blanks around a field are dropped, so the unquoted "Eggs ," has to give the name "Eggs", while
// the comma and the blank inside the quoted "Milk, 2%" belong to the name. Blank lines after the
// last record do not count as data.
TEST_P(VariantTest, ReadsAsTheExample)
{
    DayLedger ledger;
    DietRecords records;
    ASSERT_EQ(test::faultIn(parseRecordFile(GetParam().bytes, ledger, records)), std::nullopt);
    DayLedger expected;
    DietRecords expectedRecords;
    makeExampleState(expected, expectedRecords);
    EXPECT_TRUE(sameState(ledger, records, expected, expectedRecords));
}

INSTANTIATE_TEST_SUITE_P(RecordFile, VariantTest, ::testing::ValuesIn(kVariantCases), test::CaseName());

TEST(RecordFileTest, FullSectionsRoundTrip)
{
    DayLedger ledger;
    DietRecords records;
    ledger.RecordDate = 2024y / 12 / 31;
    ledger.Budget = 1999.75;
    ledger.TodayTotal = 123456;
    ledger.DayCount = kDailyTotalSlots;
    for (int i = 0; i < kDailyTotalSlots; ++i) {
        // The first slot gets -32768, the lowest 16-bit value, and slot 48 would get 48 * 1337 -
        // 32768 = 31408. The line after the loop replaces that with 32767, so both ends of the
        // range go through the file.
        ledger.DailyTotals[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 1337 - 32768);
    }
    ledger.DailyTotals[48] = 32767;
    // Names with commas and with the bytes \xe9, \xe8 and \xff, which are not valid UTF-8 here,
    // have to come back unchanged. The running number appended below makes each name different, so
    // entries that changed places would be noticed although the five texts repeat.
    const std::string names[] = {"Milk, 2%", " leading and trailing ", "", "Caf\xe9 cr\xe8me \xff", "a,b,c"};
    int n = 0;
    for (DayList* list : {&records.Today, &records.Prev, &records.Prev2, &records.Prev3}) {
        list->Count = kDayListSlots;
        for (DietEntry& entry : list->Entries) {
            entry.Name = names[n % 5] + std::to_string(n);
            entry.Grams = static_cast<std::int16_t>(n * 163 - 32768);
            ++n;
        }
    }
    // The last entry has number 403, for which the formula gives 403 * 163 - 32768 = 32921, more
    // than 16 bits hold. It gets the highest value instead; the first entry already has the
    // lowest.
    records.Prev3.Entries[100].Grams = 32767;

    const std::string bytes = recordFileBytes(ledger, records);
    // One first line, 49 daily totals, four counts and 4 * 101 entries make 458 lines.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 458);
    DayLedger read;
    DietRecords readRecords;
    ASSERT_EQ(test::faultIn(parseRecordFile(bytes, read, readRecords)), std::nullopt);
    EXPECT_TRUE(sameState(read, readRecords, ledger, records));
    // Writing the loaded state again checks the round trip by bytes as well, independently of what
    // sameState compares.
    EXPECT_EQ(recordFileBytes(read, readRecords), bytes);
}

// The writer stores names in their encodable form, so a name that the
// encoding cannot carry never shifts the entries after it.
TEST(RecordFileTest, NamesTheEncodingCannotCarryKeepTheFileInStep)
{
    DayLedger ledger;
    DietRecords records;
    makeExampleState(ledger, records);
    // A double quote inside a name would end the quoted field early, so the writer puts an
    // apostrophe in its place. In the next name the carriage return and the line feed each become
    // one blank, which gives the two blanks expected below.
    records.Today.Entries[0].Name = "Say \"cheese\"";
    records.Today.Entries[1].Name = "two\r\nlines";
    DayLedger read;
    DietRecords readRecords;
    ASSERT_EQ(test::faultIn(parseRecordFile(recordFileBytes(ledger, records), read, readRecords)), std::nullopt);
    EXPECT_EQ(readRecords.Today.Entries[0].Name, "Say 'cheese'");
    EXPECT_EQ(readRecords.Today.Entries[1].Name, "two  lines");
    // The grams behind the altered name and the very last name show that the later fields are
    // still read from their own places.
    EXPECT_EQ(readRecords.Today.Entries[1].Grams, 12);
    EXPECT_EQ(readRecords.Prev3.Entries[0].Name, "Beans");
}

// `line` is the 1-based line where the reader notices the damage, which can lie below the line
// that was altered. `fault` is the complete message, compared as a whole.
struct DamageCase {
    const char* name;
    std::string bytes;
    int line;
    const char* fault;
};

const DamageCase kDamageCases[] = {
    {"Empty", "", 1, "the file ends early"},
    {"NoDate", exampleWithLine(1, "2024-03-05,120.5,46,3"), 1, "no date of the form #yyyy-mm-dd#"},
    {"NoSuchDay", exampleWithLine(1, "#2024-02-30#,120.5,46,3"), 1, "no date of the form #yyyy-mm-dd#"},
    {"FirstLineShort", exampleWithLine(1, "#2024-03-05#,120.5,46"), 1, "the line holds fewer fields than it should"},
    {"FirstLineLong", exampleWithLine(1, "#2024-03-05#,120.5,46,3,9"), 1, "the line holds more fields than it should"},
    {"DayCountAbove49", exampleWithLine(1, "#2024-03-05#,120.5,46,50"), 1, "the day count 50 is outside 0 to 49"},
    {"DayCountNegative", exampleWithLine(1, "#2024-03-05#,120.5,46,-1"), 1, "the day count -1 is outside 0 to 49"},
    {"DayCountBeyond16Bits", exampleWithLine(1, "#2024-03-05#,120.5,46,70000"), 1, "70000 is outside -32768 to 32767"},
    {"DayCountAboveTotals", exampleWithLine(1, "#2024-03-05#,120.5,46,4"), 6,
     "the line holds more fields than it should"},
    {"TotalBeyond16Bits", exampleWithLine(3, "40000"), 3, "40000 is outside -32768 to 32767"},
    {"TotalLineLong", exampleWithLine(2, "98,1"), 2, "the line holds more fields than it should"},
    {"ListCountAbove101", exampleWithLine(5, "102"), 5, "the count 102 is outside 0 to 101"},
    {"ListCountNegative", exampleWithLine(8, "-1"), 8, "the count -1 is outside 0 to 101"},
    {"GramsBeyond16Bits", exampleWithLine(6, "\"Milk, 2%\",32768"), 6, "32768 is outside -32768 to 32767"},
    {"EntryWithoutGrams", exampleWithLine(7, "\"Eggs\""), 7, "the line holds fewer fields than it should"},
    {"EntryLong", exampleWithLine(9, "\"Chicken\",98,1"), 9, "the line holds more fields than it should"},
    {"LineEndInsideName", exampleWithLine(11, "\"Tu\r\nna\",110"), 11, "a line ends inside a quoted text"},
    {"CountAboveEntries", exampleWithLine(12, "2"), 14, "the file ends early"},
    {"DataAfterTheLastRecord", std::string(kExample) + "x\r\n", 14, "unexpected data after the last record"},
    {"DataAfterBlankLines", std::string(kExample) + "\r\n  \n1\r\n", 16, "unexpected data after the last record"},
    {"TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF" + std::string(kExample), 1, "no date of the form #yyyy-mm-dd#"},
    {"DamageAfterAByteOrderMark", "\xEF\xBB\xBF" + exampleWithLine(3, "40000"), 3, "40000 is outside -32768 to 32767"},
};

// Serves two tables, kDamageCases and kCutShortCases, which share the rule that a refused file
// changes nothing.
class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, ReportsTheLineAndLeavesMemoryUnchanged)
{
    const DamageCase& c = GetParam();
    DayLedger ledger;
    DietRecords records;
    makeExampleState(ledger, records);
    ledger.RecordDate = 2020y / 1 / 1;
    ledger.DailyTotals[3] = 5;
    records.Prev.Entries[1] = {"older", 9};
    const DayLedger before = ledger;
    const DietRecords beforeRecords = records;

    const auto parsed = parseRecordFile(c.bytes, ledger, records);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), (Fault{c.line, std::string(c.fault)}));
    EXPECT_TRUE(sameState(ledger, records, before, beforeRecords));
}

INSTANTIATE_TEST_SUITE_P(RecordFile, DamageTest, ::testing::ValuesIn(kDamageCases), test::CaseName());

// A prefix that ends before the digits of the last grams has lost a field; one
// that ends inside them cannot be told from a file whose last line lacks its
// line end, and is read (the cases below).
TEST(RecordFileTest, EveryPrefixCutBeforeTheLastFieldIsRefusedAsCutShort)
{
    const std::size_t lastDigits = std::string_view(kExample).rfind(",87\r\n") + 1;
    for (std::size_t length = 0; length < lastDigits; ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        DayLedger ledger;
        DietRecords records;
        const auto parsed = parseRecordFile(kExample.substr(0, length), ledger, records);
        // A cut inside the date or inside a quoted name gives this message too, not the one that
        // the damage table expects for such a line when it is complete.
        EXPECT_EQ(test::faultText(parsed), "the file ends early");
        EXPECT_TRUE(sameState(ledger, records, DayLedger{}, DietRecords{}));
    }
}

// Files whose last line lacks its line end, as many editors save them: what
// stands there is read, whatever the last line holds.
struct LastLineCase {
    const char* name;
    std::string bytes;
    std::int16_t lastGrams;  // of the entry in the oldest day's list
};

// Dropping two bytes removes the line end, dropping one leaves a lone carriage return. Dropping
// three also takes the 7 of 87, and the remaining 8 is read as the grams.
const LastLineCase kLastLineCases[] = {
    {"NoLineEnd", std::string(kExample.substr(0, kExample.size() - 2)), 87},
    {"OnlyTheLineFeedMissing", std::string(kExample.substr(0, kExample.size() - 1)), 87},
    {"BlankAfterTheGrams", std::string(kExample.substr(0, kExample.size() - 2)) + "  ", 87},
    {"CutInsideTheLastGrams", std::string(kExample.substr(0, kExample.size() - 3)), 8},
};

// A UTF-8 byte order mark, as some editors write at the start of a file, is
// passed over.
TEST(RecordFileTest, ByteOrderMarkIsPassedOver)
{
    DayLedger expected;
    DietRecords expectedRecords;
    makeExampleState(expected, expectedRecords);
    DayLedger ledger;
    DietRecords records;
    ASSERT_EQ(test::faultIn(parseRecordFile("\xEF\xBB\xBF" + std::string(kExample), ledger, records)), std::nullopt);
    EXPECT_TRUE(sameState(ledger, records, expected, expectedRecords));
}

class LastLineTest : public ::testing::TestWithParam<LastLineCase> {};

TEST_P(LastLineTest, IsReadAsComplete)
{
    DayLedger expected;
    DietRecords expectedRecords;
    makeExampleState(expected, expectedRecords);
    // The rest of the state has to match the example, even where the last number was cut.
    expectedRecords.Prev3.Entries[0].Grams = GetParam().lastGrams;
    DayLedger ledger;
    DietRecords records;
    ASSERT_EQ(test::faultIn(parseRecordFile(GetParam().bytes, ledger, records)), std::nullopt);
    EXPECT_TRUE(sameState(ledger, records, expected, expectedRecords));
}

INSTANTIATE_TEST_SUITE_P(RecordFile, LastLineTest, ::testing::ValuesIn(kLastLineCases), test::CaseName());

// A file whose oldest day's list is empty ends in that list's count.
constexpr std::string_view kEmptyLastList =
    "#2024-03-05#,120.5,0,0\r\n"
    "0\r\n"
    "0\r\n"
    "1\r\n"
    "\"Tuna\",110\r\n"
    "0\r\n";

TEST(RecordFileTest, LastCountWithoutItsLineEndIsRead)
{
    DayLedger ledger;
    DietRecords records;
    ASSERT_EQ(test::faultIn(parseRecordFile(kEmptyLastList.substr(0, kEmptyLastList.size() - 2), ledger, records)),
              std::nullopt);
    EXPECT_EQ(records.Prev2.Count, 1);
    EXPECT_EQ(records.Prev2.Entries[0].Name, "Tuna");
    EXPECT_EQ(records.Prev3.Count, 0);
}

// Near misses of a missing last line end: files that have lost a field must
// still be refused, and the state stays as it was.
const DamageCase kCutShortCases[] = {
    {"CutInsideTheLastName", std::string(kExample.substr(0, kExample.size() - 9)), 13, "the file ends early"},
    {"CutAfterTheLastName", std::string(kExample.substr(0, kExample.size() - 5)), 13, "the file ends early"},
    {"CutAfterTheLastComma", std::string(kExample.substr(0, kExample.size() - 4)), 13, "the file ends early"},
    {"CutBeforeTheLastCount", std::string(kEmptyLastList.substr(0, kEmptyLastList.size() - 3)), 6,
     "the file ends early"},
    {"CutBeforeTheLastCountsLineEnd", std::string(kEmptyLastList.substr(0, kEmptyLastList.size() - 5)), 5,
     "the file ends early"},
};

INSTANTIATE_TEST_SUITE_P(CutShort, DamageTest, ::testing::ValuesIn(kCutShortCases), test::CaseName());

// GoogleTest makes a new fixture object for each test, so each one starts with its own folder and
// a newly made state. The functions under test take the folder; record() gives the path inside it
// for direct checks on disk.
class RecordFolderTest : public ::testing::Test {
protected:
    fs::path record() const { return m_folder.path() / kRecordFileName; }

    test::TempFolder m_folder;
    DayLedger m_ledger;
    DietRecords m_records;
};

TEST_F(RecordFolderTest, MissingFileIsReportedAsNotOpened)
{
    EXPECT_FALSE(recordFileExists(m_folder.path()));
    EXPECT_EQ(test::faultIn(readRecordFile(m_folder.path(), m_ledger, m_records)),
              (Fault{0, "cannot be opened: No such file or directory"}));
}

TEST_F(RecordFolderTest, FolderInPlaceOfTheFileIsNotOpened)
{
    fs::create_directory(record());
    // The check for existence also says yes to a folder, so a caller that relies on it still has
    // to handle the fault from reading.
    EXPECT_TRUE(recordFileExists(m_folder.path()));
    EXPECT_EQ(test::faultIn(readRecordFile(m_folder.path(), m_ledger, m_records)),
              (Fault{0, "cannot be opened: it is a folder, not a file"}));
}

TEST_F(RecordFolderTest, WrittenFileHoldsTheBytesAndReadsBack)
{
    makeExampleState(m_ledger, m_records);
    ASSERT_EQ(test::faultIn(writeRecordFile(m_folder.path(), m_ledger, m_records)), std::nullopt);
    EXPECT_TRUE(recordFileExists(m_folder.path()));
    // The raw bytes are compared before the reader is used, so an error that writer and reader
    // share cannot hide.
    EXPECT_EQ(test::readBytes(record()), kExample);
    DayLedger read;
    DietRecords readRecords;
    ASSERT_EQ(test::faultIn(readRecordFile(m_folder.path(), read, readRecords)), std::nullopt);
    EXPECT_TRUE(sameState(read, readRecords, m_ledger, m_records));
}

TEST_F(RecordFolderTest, DamagedFilesAreKeptAsideWithoutOverwriting)
{
    test::writeBytes(record(), "first damaged");
    const auto first = keepDamagedAside(m_folder.path(), "20240305-101500");
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_EQ(*first, m_folder.path() / "record.dat.damaged-20240305-101500");
    EXPECT_FALSE(fs::exists(record()));

    test::writeBytes(record(), "second damaged");
    // The same time stamp is passed again on purpose: the name is taken, so the second file gets
    // the suffix -2 and the first keeps its contents.
    const auto second = keepDamagedAside(m_folder.path(), "20240305-101500");
    ASSERT_TRUE(second) << second.error().text;
    EXPECT_EQ(*second, m_folder.path() / "record.dat.damaged-20240305-101500-2");
    EXPECT_EQ(test::readBytes(*first), "first damaged");
    EXPECT_EQ(test::readBytes(*second), "second damaged");

    // Both earlier calls moved the record file away, so there is nothing left to rename and the
    // call reports it.
    EXPECT_EQ(test::faultIn(keepDamagedAside(m_folder.path(), "20240305-101500")),
              faultOf("cannot rename " + record().string() + ": No such file or directory"));
}

// A damaged record file reached by a link is moved aside where it lies; the
// link stays, and the new record file is made through it, where the old one
// was, so that the folders linked to it still share one.
TEST_F(RecordFolderTest, DamagedFileBehindALinkIsKeptAsideWhereItLies)
{
    fs::create_directory(m_folder.path() / "shared");
    test::writeBytes(m_folder.path() / "shared" / "diet.dat", "damaged");
    // The relative target is resolved from the folder that holds the link, not from the working
    // directory.
    fs::create_symlink("shared/diet.dat", record());

    const auto kept = keepDamagedAside(m_folder.path(), "20240305-101500");
    ASSERT_TRUE(kept) << kept.error().text;
    // The new name is built from the file that the link points to, diet.dat, and stays in that
    // file's folder.
    EXPECT_EQ(*kept, m_folder.path() / "shared" / "diet.dat.damaged-20240305-101500");
    EXPECT_EQ(test::readBytes(*kept), "damaged");
    // is_symlink looks at the link itself, so it holds although the target has just been moved
    // away.
    EXPECT_TRUE(fs::is_symlink(record()));

    makeExampleState(m_ledger, m_records);
    ASSERT_EQ(test::faultIn(writeRecordFile(m_folder.path(), m_ledger, m_records)), std::nullopt);
    // A writer that renamed a finished file onto the link's own path would replace the link with a
    // plain file and fail here.
    EXPECT_TRUE(fs::is_symlink(record()));
    EXPECT_EQ(test::readBytes(m_folder.path() / "shared" / "diet.dat"), kExample);
}

}  // namespace
}  // namespace veltrano
