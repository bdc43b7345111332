#include "mainwin/entry_commands.h"

#include <utility>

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

InsertEntryCommand::InsertEntryCommand(DayLedger& ledger, DietRecords& records, int position, DietEntry entry,
                                       const QString& action)
    : QUndoCommand(stepText(action, entry)),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_entry(std::move(entry))
{
}

void InsertEntryCommand::redo()
{
    insertTodayEntry(m_ledger, m_records, m_position, m_entry);
    Get_Balance(m_ledger);
}

void InsertEntryCommand::undo()
{
    removeTodayEntry(m_ledger, m_records, m_position);
    Get_Balance(m_ledger);
}

RemoveEntryCommand::RemoveEntryCommand(DayLedger& ledger, DietRecords& records, int position)
    : QUndoCommand(stepText(QStringLiteral("Delete"), todayEntry(records, position))),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_entry(todayEntry(records, position))
{
}

void RemoveEntryCommand::redo()
{
    m_entry = removeTodayEntry(m_ledger, m_records, m_position);
    Get_Balance(m_ledger);
}

void RemoveEntryCommand::undo()
{
    insertTodayEntry(m_ledger, m_records, m_position, m_entry);
    Get_Balance(m_ledger);
}

ChangeGramsCommand::ChangeGramsCommand(DayLedger& ledger, DietRecords& records, int position, std::int16_t grams)
    : QUndoCommand(stepText(QStringLiteral("Change grams of"), todayEntry(records, position))),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_oldGrams(todayEntry(records, position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo()
{
    setTodayGrams(m_ledger, m_records, m_position, m_newGrams);
    Get_Balance(m_ledger);
}

void ChangeGramsCommand::undo()
{
    setTodayGrams(m_ledger, m_records, m_position, m_oldGrams);
    Get_Balance(m_ledger);
}

}  // namespace veltrano
