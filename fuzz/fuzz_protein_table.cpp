// Feeds arbitrary tables to selectMenuItems. The input's first byte picks the
// group (one of the six, one that differs in letter case only, or none) and
// whether the limit is on, the next two bytes are the bound (a 16-bit integer),
// and the rest is the table; its first line also serves as the balance caption
// for menuBound. Checks, besides no crash and no sanitizer report:
// - every listed item has grams within the bound and 16-bit numbers in the
//   form NumberText writes;
// - a fault is reported exactly when a record was skipped, on a line the table has;
// - the bound only filters: the items listed under a bound are those listed
//   without one (32767) whose grams do not exceed it, in the same order, with
//   the same faults;
// - a bad record never costs the records before it: the table cut after any
//   line lists a prefix of what the whole table lists;
// - a record reads the same whichever way it is written: a blank before each
//   line that starts with the group's quoted name, which the reader skips
//   but which keeps the line from being passed over at its first bytes,
//   changes nothing;
// - reading every record agrees: the group's records within the bound among
//   all those readAllRecords gives are the items listed, and it finds at
//   least the bad records that the selection finds;
// - menuBound is 2001 with the limit off, else the caption's value rounded half
//   to even and held within 16 bits.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "ledger/numbers.h"
#include "table/protein_table.h"

namespace {

using namespace veltrano;
using veltrano::fuzz::Check;

constexpr const char* kGroups[] = {"Breads", "Dairy", "Fruits", "Grains", "Meats", "Vegetables", "dairy", ""};

// One listed record: name, serving size, unit, grams.
using Item = std::array<std::string_view, 4>;

std::vector<Item> itemsOf(const MenuSelection& selection)
{
    const std::size_t count = selection.names.size();
    Check(selection.servingSizes.size() == count && selection.units.size() == count &&
              selection.grams.size() == count && selection.own.size() == count,
          "the columns are of one length");
    std::vector<Item> items;
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back({selection.names[i], selection.servingSizes[i], selection.units[i], selection.grams[i]});
    }
    return items;
}

bool sameFaults(const MenuSelection& a, const MenuSelection& b)
{
    return a.badRecords == b.badRecords && a.fault == b.fault;
}

// The table with a blank before every line that starts with the group's quoted name.
std::string withBlankBeforeGroup(std::string_view table, std::string_view group)
{
    const std::string quoted = '"' + std::string(group) + '"';
    std::string out;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t lf = table.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? table.size() : lf + 1;
        const std::string_view line = table.substr(start, next - start);
        if (line.starts_with(quoted)) {
            out += ' ';
        }
        out += line;
        start = next;
    }
    return out;
}

std::int16_t wholeOf(std::string_view text)
{
    const auto whole = ToInt16(text);
    Check(whole.has_value() && NumberText(*whole) == text,
          "an item's numbers are 16-bit integers as NumberText writes them");
    return *whole;
}

void checkBound(bool limitOn, std::string_view caption)
{
    const std::int16_t bound = menuBound(limitOn, caption);
    if (!limitOn) {
        Check(bound == 2001, "the bound is 2001 with the limit off");
        return;
    }
    const double balance = Val(caption);
    const auto whole = ToInt16(balance);
    const std::int16_t held =
        balance < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
    Check(bound == whole.value_or(held), "the bound is the balance rounded half to even, held within 16 bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const std::string_view group = kGroups[data[0] % std::size(kGroups)];
    const bool limitOn = (data[0] & 0x80) != 0;
    std::int16_t bound = 0;
    std::memcpy(&bound, data + 1, sizeof bound);
    const std::string_view table(reinterpret_cast<const char*>(data) + 3, size - 3);

    checkBound(limitOn, table.substr(0, table.find('\n')));

    const MenuSelection selection = selectMenuItems(table, group, bound);
    const auto lines = static_cast<int>(std::count(table.begin(), table.end(), '\n')) + 1;
    Check(selection.fault.has_value() == (selection.badRecords > 0), "a fault is reported when a record is skipped");
    Check(selection.badRecords <= lines, "no more bad records than lines");
    if (selection.fault) {
        Check(selection.fault->line >= 1 && selection.fault->line <= lines && !selection.fault->text.empty(),
              "a fault names a line of the table and a reason");
    }
    const std::vector<Item> items = itemsOf(selection);
    Check(items.size() <= static_cast<std::size_t>(lines), "no more items than lines");
    for (const Item& item : items) {
        wholeOf(item[1]);
        Check(wholeOf(item[3]) <= bound, "listed grams do not exceed the bound");
    }

    const MenuSelection slow = selectMenuItems(withBlankBeforeGroup(table, group), group, bound);
    Check(itemsOf(slow) == items && sameFaults(slow, selection),
          "a blank before a record's first field changes nothing");

    const MenuSelection unbounded = selectMenuItems(table, group, std::numeric_limits<std::int16_t>::max());
    Check(unbounded.badRecords == selection.badRecords, "the bound changes no fault");
    std::size_t next = 0;
    for (const Item& item : itemsOf(unbounded)) {
        if (wholeOf(item[3]) <= bound) {
            Check(next < items.size() && item == items[next], "the bound only filters what is listed without one");
            ++next;
        }
    }
    Check(next == items.size(), "the bound lists nothing that is not listed without one");

    const TableRecords all = readAllRecords(table);
    Check(all.fault.has_value() == (all.badRecords > 0) && all.badRecords >= selection.badRecords,
          "reading every record finds every bad record of the group");
    std::size_t listed = 0;
    for (const TableRecord& record : all.records) {
        if (record.group != group || record.grams > bound) {
            continue;
        }
        Check(listed < items.size() && items[listed][0] == record.name &&
                  items[listed][1] == NumberText(record.servingSize) && items[listed][2] == record.unit &&
                  items[listed][3] == NumberText(record.grams),
              "every record of the group within the bound is listed as read");
        ++listed;
    }
    Check(listed == items.size(), "nothing is listed that reading every record does not give");

    // The table cut after one of its lines, chosen by the input.
    std::size_t cut = table.find('\n', static_cast<std::size_t>(bound) % (table.size() + 1));
    if (cut != std::string_view::npos) {
        const MenuSelection cutSelection = selectMenuItems(table.substr(0, cut + 1), group, bound);
        const std::vector<Item> head = itemsOf(cutSelection);
        Check(head.size() <= items.size() && std::equal(head.begin(), head.end(), items.begin()),
              "the records before a cut are listed as in the whole table");
    }
    return 0;
}
