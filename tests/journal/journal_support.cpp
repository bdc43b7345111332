/*
 * Builds the dates, day lists and open journals that the journal tests start from, and turns a
 * whole journal into text they can compare in one check. The text is gathered through the
 * journal's own read calls, so a fault in one of them comes back as the text and shows up in the
 * failed comparison. Bad input to a helper is reported as a failure of the running test.
 */
#include "journal_support.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "ledger/numbers.h"

namespace veltrano::test {

Date dateOf(const std::string& text)
{
    const auto date = isoDate(text);
    EXPECT_TRUE(date) << text;
    // The failed expectation does not stop the test, so a default Date is returned to go on with.
    return date.value_or(Date{});
}

DayList dayListOf(const std::vector<DietEntry>& entries)
{
    DayList list;
    list.Count = static_cast<std::int16_t>(entries.size());
    // The copy does not make room: `entries` must fit in what Entries already holds.
    std::copy(entries.begin(), entries.end(), list.Entries.begin());
    return list;
}

std::string journalText(Journal& journal)
{
    auto dated = journal.readSpan(dateOf("0001-01-01"), dateOf("9999-12-31"));
    if (!dated) return "fault: " + dated.error().text;
    auto undated = journal.readUndated();
    if (!undated) return "fault: " + undated.error().text;
    std::vector<JournalDay> days = *dated;
    days.insert(days.end(), undated->begin(), undated->end());
    // Dated and undated days were read apart; the order of use puts them back into one sequence.
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    std::string text;
    for (const JournalDay& day : days) {
        text += day.date ? isoDateText(*day.date) : "?";
        text += ' ' + (day.budget ? NumberText(*day.budget) : "-") + ' ' + NumberText(day.total) + ':';
        const auto entries = day.date ? journal.readDay(*day.date) : journal.readDayOfUse(day.order);
        if (!entries) return "fault: " + entries.error().text;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const JournalEntry& entry = (*entries)[i];
            text += (i == 0 ? " " : ", ") + entry.name + ' ' + std::to_string(entry.grams);
            // Either detail alone brings the brackets, so a time without a group prints as
            // "(07:05:00 )".
            if (!entry.added.empty() || !entry.group.empty()) text += " (" + entry.added + ' ' + entry.group + ')';
        }
        text += '\n';
    }
    return text;
}

Journal openJournal(const std::filesystem::path& folder)
{
    auto opened = Journal::open(folder, "20240305-120000");
    if (!opened) {
        ADD_FAILURE() << opened.error().text;
        // Without a journal there is nothing to return, so the run ends here once the reason is
        // recorded.
        std::abort();
    }
    EXPECT_FALSE(opened->movedAside);
    return std::move(opened->journal);
}

}  // namespace veltrano::test
