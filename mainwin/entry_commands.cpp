/*
 * Undoable steps on today's list: one inserts or removes an entry, the other changes its grams.
 * Creating a step changes nothing; QUndoStack::push() calls redo(), which does. Steps keep
 * references to the ledger and records, which must outlive them, and a plain position, which fits
 * only while steps are undone and redone in stack order.
 */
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

EntryCommand::EntryCommand(DayLedger& ledger, DietRecords& records, int position, DietEntry entry, bool inserts,
                           const QString& text)
    : QUndoCommand(text),
      m_ledger(ledger),
      m_records(records),
      m_position(position),
      m_entry(std::move(entry)),
      m_inserts(inserts)
{
}

EntryCommand* EntryCommand::insert(DayLedger& ledger, DietRecords& records, int position, DietEntry entry,
                                   const QString& action)
{
    // Built in a statement of its own, because `entry` is moved from in the next one.
    const QString text = stepText(action, entry);
    return new EntryCommand(ledger, records, position, std::move(entry), true, text);
}

EntryCommand* EntryCommand::remove(DayLedger& ledger, DietRecords& records, int position)
{
    const DietEntry& entry = todayEntry(records, position);
    return new EntryCommand(ledger, records, position, entry, false, stepText(QStringLiteral("Delete"), entry));
}

// Insert and remove are one command run in opposite directions, told apart by m_inserts.
void EntryCommand::redo() { m_inserts ? put() : takeOut(); }

void EntryCommand::undo() { m_inserts ? takeOut() : put(); }

void EntryCommand::put()
{
    insertTodayEntry(m_ledger, m_records, m_position, m_entry);
    Get_Balance(m_ledger);
}

void EntryCommand::takeOut()
{
    // Keeps the entry as it was when taken out, so put() restores exactly that.
    m_entry = removeTodayEntry(m_ledger, m_records, m_position);
    Get_Balance(m_ledger);
}

// The old grams are read here, before the first redo() overwrites them.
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
