#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "journal/journal.h"
#include "ledger/expected.h"

namespace veltrano {

// Where an export goes: one file of entries, one of daily totals.
struct ExportFiles {
    std::filesystem::path entries;
    std::filesystem::path totals;
};

// Told the days done and the days in all as the export goes; returning false
// cancels it.
using ExportProgress = std::function<bool(std::size_t done, std::size_t days)>;

// Written: both files are in place. NoDayOfUse: no day of use lies in the
// span, and no file was written.
enum class ExportOutcome { Written, Cancelled, NoDayOfUse };

// Writes the dated days from `from` to `to` as two CSV files (RFC 4180, UTF-8
// with a byte-order mark so that spreadsheets read the accents, CR LF line
// ends, ISO dates): the entries, oldest first within a day ("date,time,food,
// grams"), and the daily totals ("date,total,budget,balance"). Names read as
// utf8Text does. The two are written together (writeFilesTogether): both are
// put in place, or neither file changes. Two names of one file (sameFile) are
// refused; a cancelled export, and a span without a day of use, write nothing.
Expected<ExportOutcome> exportCsv(Journal& journal, Date from, Date to, const ExportFiles& files,
                                  const ExportProgress& progress);

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break.
std::string csvField(std::string_view text);

}  // namespace veltrano
