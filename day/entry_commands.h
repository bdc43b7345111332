#pragma once

#include <QUndoCommand>
#include <cstdint>

#include "journal/journal.h"
#include "ledger/day_ledger.h"

namespace veltrano {

class DayModel;

// The edits of the day lists that can be taken back, done on the model's
// ledger, records and entry details. `day` names the list: 0 today, 1 to 3
// the previous days of use (Prev, Prev2, Prev3). Each keeps the day's total
// in step with its list (TodayTotal, or the day's slot of DailyTotals with
// the averages), and the balance; telling the windows and saving is the
// model's, after each step. Positions count from 0, the newest entry.

// Puts an entry into a list, or takes one out: each is the other taken
// back, so one class holds both.
class EntryCommand final : public QUndoCommand {
public:
    // Puts `entry`, with `details`, at `position`; `action` names the step in
    // the Undo and Redo entries ("Add", "Add again", "Quick add").
    static EntryCommand* insert(DayModel& model, int day, int position, DietEntry entry, EntryDetails details,
                                const QString& action);
    // Takes the entry at `position` out ("Delete").
    static EntryCommand* remove(DayModel& model, int day, int position);

    void redo() override;
    void undo() override;

private:
    EntryCommand(DayModel& model, int day, int position, DietEntry entry, EntryDetails details, bool inserts,
                 const QString& text);
    void put();
    void takeOut();

    DayModel& m_model;
    int m_day;
    int m_position;
    DietEntry m_entry;
    EntryDetails m_details;
    bool m_inserts;
};

// Gives an entry of a list new grams.
class ChangeGramsCommand final : public QUndoCommand {
public:
    ChangeGramsCommand(DayModel& model, int day, int position, std::int16_t grams);
    void redo() override;
    void undo() override;

private:
    void set(std::int16_t grams);

    DayModel& m_model;
    int m_day;
    int m_position;
    std::int16_t m_oldGrams;
    std::int16_t m_newGrams;
};

}  // namespace veltrano
