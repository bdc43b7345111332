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

// Reads the record file field by field and checks its line structure: every
// field but the last of a line ends with a comma, the last with a line end.
class RecordParser final {
public:
    explicit RecordParser(std::string_view bytes) : m_bytes(bytes), m_reader(bytes) {}

    bool parse(DayLedger& ledger, ParsedLists& lists)
    {
        const auto date = m_reader.readDate();
        if (!ended(date, false)) {
            return false;
        }
        const auto budget = m_reader.readNumber();
        if (!ended(budget, false)) {
            return false;
        }
        const auto todayTotal = m_reader.readNumber();
        if (!ended(todayTotal, false)) {
            return false;
        }
        const auto dayCount = m_reader.readInt16();
        if (!ended(dayCount, true)) {
            return false;
        }
        if (*dayCount < 0 || *dayCount > kDailyTotalSlots) {
            return fail("the day count " + NumberText(*dayCount) + " is outside 0 to 49");
        }
        ledger.RecordDate = *date;
        ledger.Budget = *budget;
        ledger.TodayTotal = *todayTotal;
        ledger.DayCount = *dayCount;
        for (int i = 0; i < *dayCount; ++i) {
            const auto total = m_reader.readInt16();
            if (!ended(total, true)) {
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
        const std::string_view rest = m_reader.rest();
        const std::size_t stray = rest.find_first_not_of(" \t\r\n");
        if (stray != std::string_view::npos) {
            m_fault.line = m_reader.line() + 1 + static_cast<int>(std::count(rest.begin(), rest.begin() + stray, '\n'));
            m_fault.text = "unexpected data after the last record";
            return false;
        }
        return true;
    }

    const Fault& fault() const { return m_fault; }

private:
    bool parseList(ParsedList& list)
    {
        const auto count = m_reader.readInt16();
        if (!ended(count, true)) {
            return false;
        }
        if (*count < 0 || *count > kDayListSlots) {
            return fail("the count " + NumberText(*count) + " is outside 0 to 101");
        }
        list.count = *count;
        for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i) {
            const auto name = m_reader.readText();
            if (!ended(name, false)) {
                return false;
            }
            const auto grams = m_reader.readInt16();
            if (!ended(grams, true)) {
                return false;
            }
            list.names[i] = *name;
            list.grams[i] = *grams;
        }
        return true;
    }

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

    // Whether the file's last field, after its last comma or line end, holds
    // more than blanks: a file cut right after a comma has lost that field.
    bool lastFieldHasData() const
    {
        const std::size_t separator = m_bytes.find_last_of(",\n");
        const std::string_view last = m_bytes.substr(separator == std::string_view::npos ? 0 : separator + 1);
        return last.find_first_not_of(" \t\r") != std::string_view::npos;
    }

    bool fail(std::string text)
    {
        m_fault = Fault{m_reader.line(), std::move(text)};
        return false;
    }

    std::string_view m_bytes;
    FieldReader m_reader;
    Fault m_fault;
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
    return keepFileAside(folder / kRecordFileName, std::string(kRecordFileName) + ".damaged-" + stamp);
}

}  // namespace veltrano
