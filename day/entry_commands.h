#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "ledger/day_ledger.h"

namespace veltrano {

class DayModel;

// The edits of today's list that can be taken back, done on the model's
// ledger and records. Each keeps TodayTotal and the balance in step with the
// list; telling the windows and saving is the model's, after each step.
// Positions count from 0, the newest entry.

// Puts an entry into today's list, or takes one out: each is the other taken
// back, so one class holds both.
class EntryCommand final : public QUndoCommand {
public:
    // Puts `entry` at `position`; `action` names the step in the Undo and Redo
    // entries ("Add", "Add again", "Quick add").
    static EntryCommand* insert(DayModel& day, int position, DietEntry entry, const QString& action);
    // Takes the entry at `position` out ("Delete").
    static EntryCommand* remove(DayModel& day, int position);

    void redo() override;
    void undo() override;

private:
    EntryCommand(DayModel& day, int position, DietEntry entry, bool inserts, const QString& text);
    void put();
    void takeOut();

    DayModel& m_day;
    int m_position;
    DietEntry m_entry;
    bool m_inserts;
};

// Gives an entry of today's list new grams.
class ChangeGramsCommand final : public QUndoCommand {
public:
    ChangeGramsCommand(DayModel& day, int position, std::int16_t grams);
    void redo() override;
    void undo() override;

private:
    DayModel& m_day;
    int m_position;
    std::int16_t m_oldGrams;
    std::int16_t m_newGrams;
};

// Puts the foods of a meal into today's list, in the meal's order, so that
// the last of them is the newest entry; taken back as one step. It holds its
// own copy of the foods: a later change of the meal changes no step.
class MealCommand final : public QUndoCommand {
public:
    MealCommand(DayModel& day, const QString& mealName, std::vector<DietEntry> entries);
    void redo() override;
    void undo() override;

private:
    DayModel& m_day;
    std::vector<DietEntry> m_entries;
};

}  // namespace veltrano
