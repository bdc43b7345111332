#include "table/protein_table.h"

#include <array>
#include <limits>
#include <system_error>
#include <utility>

#include "ledger/field_reader.h"
#include "ledger/file_io.h"
#include "ledger/numbers.h"

namespace veltrano {

namespace {

// With the limit off, one more than the largest whole budget accepted.
constexpr std::int16_t kUnlimitedBound = 2001;

constexpr std::size_t kFieldCount = 5;
constexpr std::array<const char*, kFieldCount> kFieldNames = {"group", "item name", "serving size", "unit",
                                                              "protein grams"};

// Reads the fields of one record, checking after each that the line goes on
// with another, so that a short or long line is reported and never borrows
// fields from its neighbours.
class RecordReader final {
public:
    explicit RecordReader(std::string_view line) : m_reader(line) {}

    // Reads the group field alone, first: true when it was read, whether or
    // not the line goes on after it.
    bool readGroup()
    {
        text(m_record.group);
        return m_field > 0;
    }
    std::string_view group() const { return m_record.group; }

    // Reads the fields not read yet, unless one before them failed.
    Expected<TableRecord> read()
    {
        if (m_field == 0 && m_fault.empty()) {
            text(m_record.group);
        }
        if (m_fault.empty() && text(m_record.name) && whole(m_record.servingSize, " is ") && text(m_record.unit) &&
            whole(m_record.grams, " are ")) {
            if (m_reader.lastSeparator() == FieldReader::Separator::Comma) {
                m_fault = "the record has more than 5 fields";
            }
        }
        if (!m_fault.empty()) {
            return faultOf(std::move(m_fault));
        }
        return m_record;
    }

private:
    bool text(std::string_view& into)
    {
        const auto value = m_reader.readText();
        if (!value) {
            return cannotRead(value.error());
        }
        into = *value;
        return goesOn();
    }

    // `verb` agrees with the field's name: "the serving size ... is", "the protein grams ... are".
    bool whole(std::int16_t& into, const char* verb)
    {
        const auto value = m_reader.readNumber();
        if (!value) {
            return cannotRead(value.error());
        }
        const auto number = ToInt16(*value);
        if (!number) {
            m_fault = std::string("the ") + kFieldNames[m_field] + " " + NumberText(*value) + verb +
                      "outside -32768 to 32767";
            return false;
        }
        into = *number;
        return goesOn();
    }

    bool cannotRead(const Fault& fault)
    {
        m_fault = std::string("the ") + kFieldNames[m_field] + " cannot be read: " + fault.text;
        return false;
    }

    // Counts the field just read; false, with the fault, when its line ends
    // before the record's last field.
    bool goesOn()
    {
        ++m_field;
        if (m_field == kFieldCount || m_reader.lastSeparator() == FieldReader::Separator::Comma) {
            return true;
        }
        m_fault = "the record has " + std::to_string(m_field) + " of its 5 fields";
        return false;
    }

    FieldReader m_reader;
    TableRecord m_record;
    std::size_t m_field = 0;  // how many fields were read
    std::string m_fault;
};

// An empty line, or one of blanks only, is no record at all; its line end
// (CR LF or LF) does not count.
bool isBlankLine(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n');
        if (c != ' ' && c != '\t' && !lineEnd) {
            return false;
        }
    }
    return true;
}

// Calls `visit(line, lineNumber)` for each line of the table that is not
// blank; a line runs to its LF, which FieldReader takes as a line end with or
// without a CR before it.
template <typename Visit>
void forEachLine(std::string_view tableBytes, Visit visit)
{
    tableBytes = withoutByteOrderMark(tableBytes);
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < tableBytes.size()) {
        const std::size_t lf = tableBytes.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? tableBytes.size() : lf + 1;
        const std::string_view line = tableBytes.substr(start, next - start);
        start = next;
        ++lineNumber;
        if (!isBlankLine(line)) {
            visit(line, lineNumber);
        }
    }
}

// Counts a record that could not be read, keeping the first fault.
void noteBadRecord(std::optional<Fault>& first, int& count, Fault fault, int lineNumber)
{
    if (!first) {
        fault.line = lineNumber;
        first = std::move(fault);
    }
    ++count;
}

// False when the line's quoted first field plainly does not begin with the
// group's name: the cheap test that passes most lines of a large table over.
bool mayBelongTo(std::string_view line, std::string_view group)
{
    if (line.empty() || line[0] != '"' || group.empty()) {
        return true;
    }
    const std::string_view field = line.substr(1);
    return !field.empty() && field[0] == group[0] && field.starts_with(group);
}

// Lists an item in the columns of `selection`.
void listItem(MenuSelection& selection, std::string_view name, std::int16_t servingSize, std::string_view unit,
              std::int16_t grams, bool own)
{
    selection.names.emplace_back(name);
    selection.servingSizes.push_back(NumberText(servingSize));
    selection.units.emplace_back(unit);
    selection.grams.push_back(NumberText(grams));
    selection.own.push_back(own);
}

}  // namespace

Expected<TableRecord> readTableRecord(std::string_view line) { return RecordReader(line).read(); }

TableRecords readAllRecords(std::string_view tableBytes)
{
    TableRecords all;
    forEachLine(tableBytes, [&](std::string_view line, int lineNumber) {
        auto record = readTableRecord(line);
        if (!record) {
            noteBadRecord(all.fault, all.badRecords, record.error(), lineNumber);
            return;
        }
        all.records.push_back(*record);
        all.records.back().line = lineNumber;
    });
    return all;
}

std::int16_t menuBound(bool limitOn, std::string_view balanceCaption)
{
    if (!limitOn) {
        return kUnlimitedBound;
    }
    const double balance = Val(balanceCaption);
    if (const auto bound = ToInt16(balance)) {
        return *bound;
    }
    return balance < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
}

MenuSelection selectMenuItems(std::string_view tableBytes, std::string_view group, std::int16_t bound,
                              const std::vector<FoodRecord>& myFoods)
{
    MenuSelection selection;
    forEachLine(tableBytes, [&](std::string_view line, int lineNumber) {
        // Only the chosen group's records are read whole: most of a large table
        // is passed over at its first bytes or its first field. A record of
        // another group is therefore checked when its own group is chosen.
        if (!mayBelongTo(line, group)) {
            return;
        }
        RecordReader reader(line);
        if (reader.readGroup() && reader.group() != group) {
            return;
        }
        const auto record = reader.read();
        if (!record) {
            noteBadRecord(selection.fault, selection.badRecords, record.error(), lineNumber);
            return;
        }
        if (record->grams <= bound) {
            listItem(selection, record->name, record->servingSize, record->unit, record->grams, false);
        }
    });
    for (const FoodRecord& food : myFoods) {
        if (food.group == group && food.grams <= bound) {
            listItem(selection, food.name, food.servingSize, food.unit, food.grams, true);
        }
    }
    return selection;
}

std::optional<std::filesystem::path> findProteinTable(const std::filesystem::path& workFolder,
                                                      const std::filesystem::path& shippedFolder)
{
    for (const auto* folder : {&workFolder, &shippedFolder}) {
        auto candidate = *folder / kProteinTableFileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

Expected<std::string> readProteinTable(const std::filesystem::path& workFolder,
                                       const std::filesystem::path& shippedFolder)
{
    const auto table = findProteinTable(workFolder, shippedFolder);
    if (!table) {
        return faultOf("Protein Value Table Data File is missing! Copy " + std::string(kProteinTableFileName) + " to " +
                       workFolder.string());
    }
    auto bytes = readWholeFile(*table);
    if (!bytes) {
        return faultOf("Protein Value Table Data File " + table->string() + " cannot be read: " + bytes.error().text +
                       ".");
    }
    return bytes;
}

Expected<MenuSelection> loadMenu(const std::filesystem::path& workFolder, const std::filesystem::path& shippedFolder,
                                 std::string_view group, std::int16_t bound, const std::vector<FoodRecord>& myFoods)
{
    const auto bytes = readProteinTable(workFolder, shippedFolder);
    if (!bytes) {
        return bytes.error();
    }
    return selectMenuItems(*bytes, group, bound, myFoods);
}

}  // namespace veltrano
