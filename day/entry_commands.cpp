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

EntryCommand::EntryCommand(DayDocument& model, int day, int position, DietEntry entry, EntryDetails details,
                           bool inserts, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent),
      m_model(model),
      m_day(day),
      m_position(position),
      m_entry(std::move(entry)),
      m_details(std::move(details)),
      m_inserts(inserts)
{
}

EntryCommand* EntryCommand::insert(DayDocument& model, int day, int position, DietEntry entry, EntryDetails details,
                                   const QString& action, QUndoCommand* parent)
{
    const QString text = stepText(action, entry);
    return new EntryCommand(model, day, position, std::move(entry), std::move(details), true, text, parent);
}

EntryCommand* EntryCommand::remove(DayDocument& model, int day, int position)
{
    const DietEntry& entry = model.entryAt(day, position);
    return new EntryCommand(model, day, position, entry, {}, false, stepText(QStringLiteral("Delete"), entry));
}

void EntryCommand::redo() { m_inserts ? put() : takeOut(); }

void EntryCommand::undo() { m_inserts ? takeOut() : put(); }

void EntryCommand::put() { m_model.putEntry(m_day, m_position, m_entry, m_details); }

void EntryCommand::takeOut() { std::tie(m_entry, m_details) = m_model.takeEntry(m_day, m_position); }

ChangeGramsCommand::ChangeGramsCommand(DayDocument& model, int day, int position, std::int16_t grams)
    : QUndoCommand(stepText(QStringLiteral("Change grams of"), model.entryAt(day, position))),
      m_model(model),
      m_day(day),
      m_position(position),
      m_oldGrams(model.entryAt(day, position).Grams),
      m_newGrams(grams)
{
}

void ChangeGramsCommand::redo() { set(m_newGrams); }

void ChangeGramsCommand::undo() { set(m_oldGrams); }

void ChangeGramsCommand::set(std::int16_t grams) { m_model.setGrams(m_day, m_position, grams); }

}  // namespace veltrano
