#include "mainwin/entry_commands.h"

#include <utility>

#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "ui/display_text.h"

namespace veltrano {

namespace {

QString StepText(const QString& action, const DietEntry& entry)
{
    return action + QLatin1Char(' ') + DisplayText(entry.Name);
}

const DietEntry& TodayEntry(const DietRecords& records, int position)
{
    return records.Today.Entries.at(static_cast<std::size_t>(position));
}

}  // namespace

InsertEntryCommand::InsertEntryCommand(DayLedger& ledger, DietRecords& records, int position, DietEntry entry,
                                       const QString& action)
    : QUndoCommand(StepText(action, entry)),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_entry(std::move(entry))
{
}

void InsertEntryCommand::redo()
{
    InsertTodayEntry(m_ledger, m_records, m_position, m_entry);
    Get_Balance(m_ledger);
}

void InsertEntryCommand::undo()
{
    RemoveTodayEntry(m_ledger, m_records, m_position);
    Get_Balance(m_ledger);
}

RemoveEntryCommand::RemoveEntryCommand(DayLedger& ledger, DietRecords& records, int position)
    : QUndoCommand(StepText(QStringLiteral("Delete"), TodayEntry(records, position))),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_entry(TodayEntry(records, position))
{
}

void RemoveEntryCommand::redo()
{
    m_entry = RemoveTodayEntry(m_ledger, m_records, m_position);
    Get_Balance(m_ledger);
}

void RemoveEntryCommand::undo()
{
    InsertTodayEntry(m_ledger, m_records, m_position, m_entry);
    Get_Balance(m_ledger);
}

ChangeGramsCommand::ChangeGramsCommand(DayLedger& ledger, DietRecords& records, int position, std::int16_t grams)
    : QUndoCommand(StepText(QStringLiteral("Change grams of"), TodayEntry(records, position))),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_oldGrams(TodayEntry(records, position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo()
{
    SetTodayGrams(m_ledger, m_records, m_position, m_newGrams);
    Get_Balance(m_ledger);
}

void ChangeGramsCommand::undo()
{
    SetTodayGrams(m_ledger, m_records, m_position, m_oldGrams);
    Get_Balance(m_ledger);
}

}  // namespace veltrano
