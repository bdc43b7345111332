/*
 * Reads the days and the entries of a span from the journal as two separate lists, joins them by
 * date in one forward walk, and builds both CSV texts in memory. The disk is touched only by the
 * single write at the end, so a fault or a cancel before it leaves both files as they were.
 */
#include "journal/journal_export.h"

#include <algorithm>

#include "ledger/file_io.h"
#include "ledger/numbers.h"
#include "ledger/stored_text.h"

namespace veltrano {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::string_view kLineEnd = "\r\n";
// The progress is told after this many days, and at the end.
constexpr std::size_t kDaysBetweenReports = 64;

}  // namespace

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        // Doubling keeps an inner quote from ending the field: a"b becomes "a""b".
        if (c == '"') field += '"';
    }
    return field + '"';
}

Expected<ExportOutcome> exportCsv(Journal& journal, Date from, Date to, const ExportFiles& files,
                                  const ExportProgress& progress)
{
    if (sameFile(files.entries, files.totals)) {
        return faultOf("the entries and the daily totals cannot both go to " + files.entries.string());
    }
    const auto days = journal.readSpan(from, to);
    if (!days) return days.error();
    const auto entries = journal.readSpanEntries(from, to);
    if (!entries) return entries.error();

    std::string entryText = std::string(kByteOrderMark) + "date,time,food,grams" + std::string(kLineEnd);
    std::string totalText = std::string(kByteOrderMark) + "date,total,budget,balance" + std::string(kLineEnd);
    // A day whose date was edited by hand into no date lies in no span.
    if (std::none_of(days->begin(), days->end(), [](const JournalDay& day) { return day.date.has_value(); })) {
        return ExportOutcome::NoDayOfUse;
    }
    auto entry = entries->begin();
    for (std::size_t done = 0; done < days->size(); ++done) {
        const JournalDay& day = (*days)[done];
        if (!day.date) continue;
        const std::string date = isoDateText(*day.date);
        // The walk never goes back, so it needs both lists in date order. When two days share a
        // date, the first takes the entries of both, and the second adds only its line of totals.
        for (; entry != entries->end() && entry->date == *day.date; ++entry) {
            entryText += date + ',' + csvField(entry->entry.added) + ',' + csvField(utf8Text(entry->entry.name)) + ',' +
                         std::to_string(entry->entry.grams) + std::string(kLineEnd);
        }
        // Without a budget the balance stays empty; otherwise it goes negative once the total
        // passes the budget.
        totalText += date + ',' + NumberText(day.total) + ',' + NumberText(day.budget) + ',' +
                     (day.budget ? NumberText(*day.budget - day.total) : std::string()) + std::string(kLineEnd);
        // For 130 days this reports at 64 and 128, and the call after the loop reports 130.
        if ((done + 1) % kDaysBetweenReports == 0 && progress && !progress(done + 1, days->size())) {
            return ExportOutcome::Cancelled;
        }
    }
    // The last chance to cancel, as nothing is written yet.
    if (progress && !progress(days->size(), days->size())) return ExportOutcome::Cancelled;
    if (const auto written = writeFilesTogether({{files.entries, entryText}, {files.totals, totalText}}); !written) {
        return written.error();
    }
    return ExportOutcome::Written;
}

}  // namespace veltrano
