/*
 * Builds the undoable steps on the day lists and runs them against the document. Inserting and
 * deleting share one pair of moves, put and takeOut, and redo and undo pick opposite ones. Each
 * command keeps a fixed position, so steps must be undone in reverse order, as an undo stack does.
 */
#include "day/entry_commands.h"

#include <tuple>
#include <utility>

#include "day/day_document.h"
#include "text/display_text.h"

namespace veltrano {

namespace {

QString stepText(const QString& action, const DietEntry& entry)
{
    return action + QLatin1Char(' ') + displayText(entry.Name);
}

}  // namespace

EntryCommand::EntryCommand(DayDocument& document, int day, int position, DietEntry entry, EntryDetails details,
                           bool inserts, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent),
      m_document(document),
      m_day(day),
      m_position(position),
      m_entry(std::move(entry)),
      m_details(std::move(details)),
      m_inserts(inserts)
{
}

EntryCommand* EntryCommand::insert(DayDocument& document, int day, int position, DietEntry entry, EntryDetails details,
                                   const QString& action, QUndoCommand* parent)
{
    // Built in a statement of its own: the next one moves entry away, and C++ fixes no order for
    // evaluating arguments.
    const QString text = stepText(action, entry);
    return new EntryCommand(document, day, position, std::move(entry), std::move(details), true, text, parent);
}

EntryCommand* EntryCommand::remove(DayDocument& document, int day, int position)
{
    const DietEntry& entry = document.entryAt(day, position);
    return new EntryCommand(document, day, position, entry, {}, false, stepText(QStringLiteral("Delete"), entry));
}

void EntryCommand::redo() { m_inserts ? put() : takeOut(); }

void EntryCommand::undo() { m_inserts ? takeOut() : put(); }

void EntryCommand::put() { m_document.putEntry(m_day, m_position, m_entry, m_details); }

// Overwrites the stored entry and details with what the list gives up, so remove may start with
// empty details: undo puts back only after this has run.
void EntryCommand::takeOut() { std::tie(m_entry, m_details) = m_document.takeEntry(m_day, m_position); }

// Reads the old grams now, so it must be built before the change: from 20 to 35, redo sets 35 and
// undo 20.
ChangeGramsCommand::ChangeGramsCommand(DayDocument& document, int day, int position, std::int16_t grams)
    : QUndoCommand(stepText(QStringLiteral("Change grams of"), document.entryAt(day, position))),
      m_document(document),
      m_day(day),
      m_position(position),
      m_oldGrams(document.entryAt(day, position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo() { set(m_newGrams); }

void ChangeGramsCommand::undo() { set(m_oldGrams); }

void ChangeGramsCommand::set(std::int16_t grams) { m_document.setGrams(m_day, m_position, grams); }

}  // namespace veltrano
