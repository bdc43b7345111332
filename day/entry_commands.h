#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "journal/journal.h"
#include "ledger/day_ledger.h"

namespace veltrano {

class DayDocument;

// The edits of the day lists that can be taken back, done through the
// document's public steps (putEntry, takeEntry, setGrams). `day` names the list: 0 today, 1 to 3
// the previous days of use (Prev, Prev2, Prev3). Each keeps the day's total
// in step with its list (TodayTotal, or the day's slot of DailyTotals with
// the averages), and the balance; telling the windows and saving is the
// document's, after each step. Positions count from 0, the newest entry.

// Puts an entry into a list, or takes one out: each is the other taken
// back, so one class holds both.
class EntryCommand final : public QUndoCommand {
public:
    // Puts `entry`, with `details`, at `position`; `action` names the step in
    // the Undo and Redo entries ("Add", "Add again", "Quick add"). Under a
    // `parent`, it is one part of the parent's step (a meal's food).
    static EntryCommand* insert(DayDocument& document, int day, int position, DietEntry entry, EntryDetails details,
                                const QString& action, QUndoCommand* parent = nullptr);
    // Takes the entry at `position` out ("Delete").
    static EntryCommand* remove(DayDocument& document, int day, int position);

    void redo() override;
    void undo() override;

private:
    EntryCommand(DayDocument& document, int day, int position, DietEntry entry, EntryDetails details, bool inserts,
                 const QString& text, QUndoCommand* parent = nullptr);
    void put();
    void takeOut();

    DayDocument& m_document;
    int m_day;
    int m_position;
    DietEntry m_entry;
    EntryDetails m_details;
    bool m_inserts;
};

// Gives an entry of a list new grams.
class ChangeGramsCommand final : public QUndoCommand {
public:
    ChangeGramsCommand(DayDocument& document, int day, int position, std::int16_t grams);
    void redo() override;
    void undo() override;

private:
    void set(std::int16_t grams);

    DayDocument& m_document;
    int m_day;
    int m_position;
    std::int16_t m_oldGrams;
    std::int16_t m_newGrams;
};

}  // namespace veltrano
