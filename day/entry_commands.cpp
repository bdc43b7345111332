/*
 * Turns edits of a day's list into steps for Qt's undo stack. Each step changes the ledger and the
 * records together through the ledger functions, keeps the entry details in line where an entry
 * comes or goes, and then has the figures that depend on the list worked out again. Steps find
 * their entry by day and position, not by pointer, so they hold good only when undone and redone
 * in stack order.
 */
#include "day/entry_commands.h"

#include <utility>

#include "day/day_model.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "ui/display_text.h"

namespace veltrano {

namespace {

QString stepText(const QString& action, const DietEntry& entry)
{
    return action + QLatin1Char(' ') + displayText(entry.Name);
}

const DayList& listOf(const DietRecords& records, int day)
{
    return day == 0 ? records.Today : earlierList(records, day);
}

// The reference points into the records and lasts only until that list changes. A position outside
// the list throws, a negative one too, as the cast makes it huge.
const DietEntry& entryAt(const DietRecords& records, int day, int position)
{
    return listOf(records, day).Entries.at(static_cast<std::size_t>(position));
}

// The day's figures after an edit of its list: the balance, and for an
// earlier day the averages of the history it changed.
void followEdit(DayLedger& ledger, int day)
{
    Get_Balance(ledger);
    if (day > 0) Get_Averages(ledger);
}

}  // namespace

EntryCommand::EntryCommand(DayModel& model, int day, int position, DietEntry entry, EntryDetails details, bool inserts,
                           const QString& text)
    : QUndoCommand(text),
      m_model(model),
      m_day(day),
      m_position(position),
      m_entry(std::move(entry)),
      m_details(std::move(details)),
      m_inserts(inserts)
{
}

EntryCommand* EntryCommand::insert(DayModel& model, int day, int position, DietEntry entry, EntryDetails details,
                                   const QString& action)
{
    // Built before `entry` is moved from: within one call the order of arguments is not fixed, and
    // the name could already be gone.
    const QString text = stepText(action, entry);
    return new EntryCommand(model, day, position, std::move(entry), std::move(details), true, text);
}

EntryCommand* EntryCommand::remove(DayModel& model, int day, int position)
{
    const DietEntry& entry = entryAt(model.records(), day, position);
    // The details start empty because takeOut() fills them from the model when the step is first
    // done, before any undo needs them.
    return new EntryCommand(model, day, position, entry, {}, false, stepText(QStringLiteral("Delete"), entry));
}

void EntryCommand::redo() { m_inserts ? put() : takeOut(); }

void EntryCommand::undo() { m_inserts ? takeOut() : put(); }

void EntryCommand::put()
{
    DayLedger& ledger = m_model.m_ledger;
    if (m_day == 0) {
        insertTodayEntry(ledger, m_model.m_records, m_position, m_entry);
    } else {
        insertEarlierEntry(ledger, m_model.m_records, m_day, m_position, m_entry);
    }
    std::vector<EntryDetails>& details = m_model.m_details.at(static_cast<std::size_t>(m_day));
    // Details are matched to entries by index alone, so both lists must grow at the same position.
    // A position equal to the size appends.
    details.insert(details.begin() + m_position, m_details);
    followEdit(ledger, m_day);
}

void EntryCommand::takeOut()
{
    DayLedger& ledger = m_model.m_ledger;
    m_entry = m_day == 0 ? removeTodayEntry(ledger, m_model.m_records, m_position)
                         : removeEarlierEntry(ledger, m_model.m_records, m_day, m_position);
    std::vector<EntryDetails>& details = m_model.m_details.at(static_cast<std::size_t>(m_day));
    // Taken before the erase, which would destroy them; put() needs them to restore the entry
    // whole.
    m_details = std::move(details.at(static_cast<std::size_t>(m_position)));
    details.erase(details.begin() + m_position);
    followEdit(ledger, m_day);
}

ChangeGramsCommand::ChangeGramsCommand(DayModel& model, int day, int position, std::int16_t grams)
    : QUndoCommand(stepText(QStringLiteral("Change grams of"), entryAt(model.records(), day, position))),
      m_model(model),
      m_day(day),
      m_position(position),
      m_oldGrams(entryAt(model.records(), day, position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo() { set(m_newGrams); }

void ChangeGramsCommand::undo() { set(m_oldGrams); }

// The entry keeps its place, so the details stay as they are.
void ChangeGramsCommand::set(std::int16_t grams)
{
    DayLedger& ledger = m_model.m_ledger;
    if (m_day == 0) {
        setTodayGrams(ledger, m_model.m_records, m_position, grams);
    } else {
        setEarlierGrams(ledger, m_model.m_records, m_day, m_position, grams);
    }
    followEdit(ledger, m_day);
}

}  // namespace veltrano
