#include "ledger/record_file.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "ledger/field_reader.h"
#include "ledger/file_io.h"
#include "ledger/field_writer.h"
#include "ledger/numbers.h"

namespace veltrano {

namespace fs = std::filesystem;

namespace {

constexpr double kNewBudget = 700;

// Counts as the file gives them; the writer never reads past the slots.
int writableCount(std::int16_t count, int slots) { return std::clamp<int>(count, 0, slots); }

void writeList(FieldWriter& writer, const DayList& list)
{
    const int count = writableCount(list.Count, kDayListSlots);
    writer.writeLine({static_cast<double>(count)});
    for (int i = 0; i < count; ++i) {
        const DietEntry& entry = list.Entries[static_cast<std::size_t>(i)];
        writer.writeLine({TextField{entry.Name}, static_cast<double>(entry.Grams)});
    }
}

// A day list as read, its names still in the file's bytes.
struct ParsedList {
    std::int16_t count = 0;
    std::array<std::string_view, kDayListSlots> names;
    std::array<std::int16_t, kDayListSlots> grams;
};

// Today, Prev, Prev2 and Prev3.
using ParsedLists = std::array<ParsedList, 4>;

// Reads the record file field by field and checks its line structure
// (LayoutReader).
class RecordParser final {
public:
    explicit RecordParser(std::string_view bytes) : m_layout(bytes), m_reader(m_layout.fields()) {}

    bool parse(DayLedger& ledger, ParsedLists& lists)
    {
        const auto date = m_reader.readDate();
        if (!m_layout.ended(date, false)) {
            return false;
        }
        const auto budget = m_reader.readNumber();
        if (!m_layout.ended(budget, false)) {
            return false;
        }
        const auto todayTotal = m_reader.readNumber();
        if (!m_layout.ended(todayTotal, false)) {
            return false;
        }
        const auto dayCount = m_reader.readInt16();
        if (!m_layout.ended(dayCount, true)) {
            return false;
        }
        if (*dayCount < 0 || *dayCount > kDailyTotalSlots) {
            return m_layout.fail("the day count " + NumberText(*dayCount) + " is outside 0 to 49");
        }
        ledger.RecordDate = *date;
        ledger.Budget = *budget;
        ledger.TodayTotal = *todayTotal;
        ledger.DayCount = *dayCount;
        for (int i = 0; i < *dayCount; ++i) {
            const auto total = m_reader.readInt16();
            if (!m_layout.ended(total, true)) {
                return false;
            }
            ledger.DailyTotals[static_cast<std::size_t>(i)] = *total;
        }
        for (ParsedList& list : lists) {
            if (!parseList(list)) {
                return false;
            }
        }
        // Blank lines may follow the last record, nothing else.
        return m_layout.onlyBlanksLeft() || m_layout.failOnStray();
    }

    const Fault& fault() const { return m_layout.fault(); }

private:
    bool parseList(ParsedList& list)
    {
        const auto count = m_reader.readInt16();
        if (!m_layout.ended(count, true)) {
            return false;
        }
        if (*count < 0 || *count > kDayListSlots) {
            return m_layout.fail("the count " + NumberText(*count) + " is outside 0 to 101");
        }
        list.count = *count;
        for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i) {
            const auto name = m_reader.readText();
            if (!m_layout.ended(name, false)) {
                return false;
            }
            const auto grams = m_reader.readInt16();
            if (!m_layout.ended(grams, true)) {
                return false;
            }
            list.names[i] = *name;
            list.grams[i] = *grams;
        }
        return true;
    }

    LayoutReader m_layout;
    FieldReader& m_reader;
};

}  // namespace

std::string recordFileBytes(const DayLedger& ledger, const DietRecords& records)
{
    FieldWriter writer;
    const int dayCount = writableCount(ledger.DayCount, kDailyTotalSlots);
    writer.writeLine({ledger.RecordDate, ledger.Budget, ledger.TodayTotal, static_cast<double>(dayCount)});
    for (int i = 0; i < dayCount; ++i) {
        writer.writeLine({static_cast<double>(ledger.DailyTotals[static_cast<std::size_t>(i)])});
    }
    for (const DayList* list : {&records.Today, &records.Prev, &records.Prev2, &records.Prev3}) {
        writeList(writer, *list);
    }
    return writer.bytes();
}

void resetToNewFile(DayLedger& ledger, DietRecords& records, Date today)
{
    ledger.Budget = kNewBudget;
    ledger.TodayTotal = 0;
    ledger.DayCount = 0;
    ledger.RecordDate = today;
    for (DayList* list : {&records.Today, &records.Prev, &records.Prev2, &records.Prev3}) {
        list->Count = 0;
    }
}

Expected<void> parseRecordFile(std::string_view bytes, DayLedger& ledger, DietRecords& records)
{
    bytes = withoutByteOrderMark(bytes);
    // A damaged file changes nothing: parse into a copy of the ledger and lists
    // whose names still lie in the bytes, and take them only when whole. Each
    // name then goes into its slot's own storage, which a reload mostly reuses.
    DayLedger newLedger = ledger;
    ParsedLists lists;
    RecordParser parser(bytes);
    if (!parser.parse(newLedger, lists)) {
        return parser.fault();
    }
    ledger = newLedger;
    auto parsed = lists.cbegin();
    for (DayList* list : {&records.Today, &records.Prev, &records.Prev2, &records.Prev3}) {
        list->Count = parsed->count;
        for (std::size_t i = 0; i < static_cast<std::size_t>(parsed->count); ++i) {
            list->Entries[i].Name.assign(parsed->names[i]);
            list->Entries[i].Grams = parsed->grams[i];
        }
        ++parsed;
    }
    return {};
}

bool recordFileExists(const fs::path& folder)
{
    // Only a file that is surely not there counts as missing; any other doubt
    // goes on to reading, which then says what is wrong.
    std::error_code ec;
    return fs::status(folder / kRecordFileName, ec).type() != fs::file_type::not_found;
}

Expected<void> readRecordFile(const fs::path& folder, DayLedger& ledger, DietRecords& records)
{
    const auto bytes = readWholeFile(folder / kRecordFileName);
    if (!bytes) {
        return faultOf("cannot be opened: " + bytes.error().text);
    }
    return parseRecordFile(*bytes, ledger, records);
}

Expected<Written> writeRecordFile(const fs::path& folder, const DayLedger& ledger, const DietRecords& records)
{
    return writeFileDurably(folder / kRecordFileName, recordFileBytes(ledger, records));
}

Expected<fs::path> keepDamagedAside(const fs::path& folder, const std::string& stamp)
{
    return keepFileAside(folder / kRecordFileName, stamp);
}

}  // namespace veltrano
