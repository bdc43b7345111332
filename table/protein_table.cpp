#include "table/protein_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

#include "ledger/field_reader.h"
#include "ledger/numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrano {

namespace {

// With the limit off, one more than the largest whole budget accepted.
constexpr std::int16_t kUnlimitedBound = 2001;

constexpr std::size_t kFieldCount = 5;
constexpr std::array<const char*, kFieldCount> kFieldNames = {"group", "item name", "serving size", "unit",
                                                              "protein grams"};

// A record's texts are views into the table's bytes: only listed records are copied.
struct TableRecord {
    std::string_view group;
    std::string_view name;
    std::int16_t servingSize = 0;
    std::string_view unit;
    std::int16_t grams = 0;
};

// Reads the fields of one record, checking after each that the line goes on
// with another, so that a short or long line is reported and never borrows
// fields from its neighbours.
class RecordReader final {
public:
    explicit RecordReader(std::string_view line) : m_reader(line) {}

    std::variant<TableRecord, std::string> read()
    {
        TableRecord record;
        if (text(record.group) && text(record.name) && whole(record.servingSize, " is ") && text(record.unit) &&
            whole(record.grams, " are ")) {
            if (m_reader.lastSeparator() == FieldReader::Separator::Comma) {
                m_fault = "the record has more than 5 fields";
            }
        }
        if (!m_fault.empty()) {
            return std::move(m_fault);
        }
        return record;
    }

private:
    bool text(std::string_view& into)
    {
        const auto value = m_reader.readText();
        if (!value) {
            return cannotRead();
        }
        into = *value;
        return goesOn();
    }

    // `verb` agrees with the field's name: "the serving size ... is", "the protein grams ... are".
    bool whole(std::int16_t& into, const char* verb)
    {
        const auto value = m_reader.readNumber();
        if (!value) {
            return cannotRead();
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

    bool cannotRead()
    {
        m_fault = std::string("the ") + kFieldNames[m_field] + " cannot be read: " + m_reader.fault();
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
    std::size_t m_field = 0;
    std::string m_fault;
};

// A record in the form nearly every table is written in, with no blanks and
// no leading zeros: "group","name",size,"unit",grams and its line end. Such a
// line is read here without the general reader and gives what RecordReader
// gives, without turning the numbers into doubles and back: their digits are
// already the text NumberText writes. Any other line, well formed or not, is
// left to RecordReader.
struct PlainRecord {
    std::string_view name;
    std::string_view servingSize;
    std::string_view unit;
    std::string_view grams;
    int gramsValue = 0;
};

class PlainRecordReader final {
public:
    // `fields`: the line after its group field and comma.
    explicit PlainRecordReader(std::string_view fields) : m_pos(fields.data()), m_end(fields.data() + fields.size()) {}

    // Fills `record` and gives true when the whole line is in the plain form.
    bool read(PlainRecord& record)
    {
        // A CR anywhere but in the line end is left to the general reader.
        const std::size_t size = static_cast<std::size_t>(m_end - m_pos);
        const std::size_t lineEnd = size >= 2 && m_end[-2] == '\r' && m_end[-1] == '\n' ? 2 : 0;
        if (std::memchr(m_pos, '\r', size - lineEnd) != nullptr) {
            return false;
        }
        int servingSize = 0;
        return text(record.name) && comma() && whole(record.servingSize, servingSize) && comma() && text(record.unit) &&
               comma() && whole(record.grams, record.gramsValue) && lineEnds();
    }

private:
    // A quoted text (the line holds no LF before its end).
    bool text(std::string_view& into)
    {
        if (m_pos == m_end || *m_pos != '"') {
            return false;
        }
        const char* const start = m_pos + 1;
        const auto* close = static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(m_end - start)));
        if (close == nullptr) {
            return false;
        }
        into = std::string_view(start, static_cast<std::size_t>(close - start));
        m_pos = close + 1;
        return true;
    }

    // An optional minus and at most five digits, the first not 0 unless it is
    // the only one ("-0" is written "0"), within 16 bits.
    bool whole(std::string_view& into, int& value)
    {
        const char* const start = m_pos;
        const bool negative = m_pos != m_end && *m_pos == '-';
        if (negative) {
            ++m_pos;
        }
        const char* const firstDigit = m_pos;
        value = 0;
        while (m_pos != m_end && m_pos - firstDigit < 5 && *m_pos >= '0' && *m_pos <= '9') {
            value = value * 10 + (*m_pos - '0');
            ++m_pos;
        }
        const auto digits = m_pos - firstDigit;
        if (digits == 0 || (*firstDigit == '0' && (digits > 1 || negative))) {
            return false;
        }
        value = negative ? -value : value;
        into = std::string_view(start, static_cast<std::size_t>(m_pos - start));
        return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
    }

    bool comma()
    {
        if (m_pos == m_end || *m_pos != ',') {
            return false;
        }
        ++m_pos;
        return true;
    }

    bool lineEnds()
    {
        const std::string_view end(m_pos, static_cast<std::size_t>(m_end - m_pos));
        return end.empty() || end == "\n" || end == "\r\n";
    }

    const char* m_pos;
    const char* const m_end;
};

// The LF bytes of a table, in order, found 64 bytes at a time: a table of
// 100,000 short lines is cut without a library call a line.
class LineFeeds final {
public:
    explicit LineFeeds(std::string_view bytes) : m_bytes(bytes) { m_mask = maskAt(0); }

    // The position of the next LF, or the table's size when there is none.
    std::size_t next()
    {
        while (m_mask == 0) {
            m_block += kBlock;
            if (m_block >= m_bytes.size()) {
                return m_bytes.size();
            }
            m_mask = maskAt(m_block);
        }
        const auto bit = static_cast<std::size_t>(std::countr_zero(m_mask));
        m_mask &= m_mask - 1;
        return m_block + bit;
    }

private:
    static constexpr std::size_t kBlock = 64;

    // Bit i is set when byte block + i is an LF.
    std::uint64_t maskAt(std::size_t block) const
    {
        const char* const p = m_bytes.data() + block;
        const std::size_t n = std::min(kBlock, m_bytes.size() - block);
#if defined(__SSE2__)
        if (n == kBlock) {
            const __m128i lf = _mm_set1_epi8('\n');
            std::uint64_t mask = 0;
            for (std::size_t i = 0; i < kBlock; i += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
                mask |= static_cast<std::uint64_t>(bits) << i;
            }
            return mask;
        }
#endif
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < n; ++i) {
            mask |= static_cast<std::uint64_t>(p[i] == '\n') << i;
        }
        return mask;
    }

    std::string_view m_bytes;
    std::size_t m_block = 0;   // where the block that m_mask describes starts
    std::uint64_t m_mask = 0;  // the LFs of that block not given yet
};

// False when the line's quoted first field plainly does not begin with the
// group's name: the cheap test that passes most lines of a large table over.
bool MayBelongTo(std::string_view line, std::string_view group)
{
    if (line.empty() || line[0] != '"' || group.empty()) {
        return true;
    }
    const std::string_view field = line.substr(1);
    return !field.empty() && field[0] == group[0] && field.starts_with(group);
}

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

}  // namespace

std::int16_t MenuBound(bool limitOn, std::string_view balanceCaption)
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

MenuSelection SelectMenuItems(std::string_view tableBytes, std::string_view group, std::int16_t bound)
{
    MenuSelection selection;
    // How a plain record of the group begins; a group holding a quote or a line
    // end cannot be written so. Its second byte tells most other lines apart.
    const std::string plainStart = '"' + std::string(group) + "\",";
    const bool plainGroup = group.find_first_of("\"\r\n") == std::string_view::npos;
    const auto startsPlain = [&](std::string_view line) {
        return plainGroup && line.size() > plainStart.size() && line[1] == plainStart[1] &&
               line.starts_with(plainStart);
    };
    PlainRecord plain;
    LineFeeds lineFeeds(tableBytes);
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < tableBytes.size()) {
        // A line runs to its LF; FieldReader takes CR LF and a lone LF as line ends alike.
        const std::size_t lf = lineFeeds.next();
        const std::size_t next = lf == tableBytes.size() ? lf : lf + 1;
        const std::string_view line = tableBytes.substr(start, next - start);
        start = next;
        ++lineNumber;

        // Only the chosen group's records are read whole: most of a large table
        // is passed over at its first bytes. A record of another group is
        // therefore checked when its own group is chosen.
        if (startsPlain(line) && PlainRecordReader(line.substr(plainStart.size())).read(plain)) {
            if (plain.gramsValue <= bound) {
                selection.names.push_back(plain.name);
                selection.servingSizes.push_back(plain.servingSize);
                selection.units.push_back(plain.unit);
                selection.grams.push_back(plain.grams);
            }
            continue;
        }
        if (!MayBelongTo(line, group) || isBlankLine(line)) {
            continue;
        }
        if (const auto recordGroup = FieldReader(line).readText(); recordGroup && *recordGroup != group) {
            continue;
        }

        auto result = RecordReader(line).read();
        if (auto* fault = std::get_if<std::string>(&result)) {
            if (!selection.fault) {
                selection.fault = TableFault{lineNumber, std::move(*fault)};
            }
            ++selection.badRecords;
            continue;
        }
        auto& record = std::get<TableRecord>(result);
        if (record.group == group && record.grams <= bound) {
            selection.names.push_back(record.name);
            selection.servingSizes.push_back(NumberText(record.servingSize));
            selection.units.push_back(record.unit);
            selection.grams.push_back(NumberText(record.grams));
        }
    }
    return selection;
}

std::optional<std::filesystem::path> FindProteinTable(const std::filesystem::path& workFolder,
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

}  // namespace veltrano
