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

const DietEntry& todayEntry(const DietRecords& records, int position)
{
    return records.Today.Entries.at(static_cast<std::size_t>(position));
}

}  // namespace

EntryCommand::EntryCommand(DayModel& day, int position, DietEntry entry, bool inserts, const QString& text)
    : QUndoCommand(text), m_day(day), m_position(position), m_entry(std::move(entry)), m_inserts(inserts)
{
}

EntryCommand* EntryCommand::insert(DayModel& day, int position, DietEntry entry, const QString& action)
{
    const QString text = stepText(action, entry);
    return new EntryCommand(day, position, std::move(entry), true, text);
}

EntryCommand* EntryCommand::remove(DayModel& day, int position)
{
    const DietEntry& entry = todayEntry(day.records(), position);
    return new EntryCommand(day, position, entry, false, stepText(QStringLiteral("Delete"), entry));
}

void EntryCommand::redo() { m_inserts ? put() : takeOut(); }

void EntryCommand::undo() { m_inserts ? takeOut() : put(); }

void EntryCommand::put()
{
    insertTodayEntry(m_day.m_ledger, m_day.m_records, m_position, m_entry);
    Get_Balance(m_day.m_ledger);
}

void EntryCommand::takeOut()
{
    m_entry = removeTodayEntry(m_day.m_ledger, m_day.m_records, m_position);
    Get_Balance(m_day.m_ledger);
}

ChangeGramsCommand::ChangeGramsCommand(DayModel& day, int position, std::int16_t grams)
    : QUndoCommand(stepText(QStringLiteral("Change grams of"), todayEntry(day.records(), position))),
      m_day(day),
      m_position(position),
      m_oldGrams(todayEntry(day.records(), position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo()
{
    setTodayGrams(m_day.m_ledger, m_day.m_records, m_position, m_newGrams);
    Get_Balance(m_day.m_ledger);
}

void ChangeGramsCommand::undo()
{
    setTodayGrams(m_day.m_ledger, m_day.m_records, m_position, m_oldGrams);
    Get_Balance(m_day.m_ledger);
}

MealCommand::MealCommand(DayModel& day, const QString& mealName, std::vector<DietEntry> entries)
    : QUndoCommand(QStringLiteral("Add meal ") + mealName), m_day(day), m_entries(std::move(entries))
{
}

void MealCommand::redo()
{
    for (const DietEntry& entry : m_entries) insertTodayEntry(m_day.m_ledger, m_day.m_records, 0, entry);
    Get_Balance(m_day.m_ledger);
}

void MealCommand::undo()
{
    // The meal's foods are the newest entries: the steps after it were taken back first.
    for (std::size_t i = 0; i < m_entries.size(); ++i) removeTodayEntry(m_day.m_ledger, m_day.m_records, 0);
    Get_Balance(m_day.m_ledger);
}

}  // namespace veltrano
