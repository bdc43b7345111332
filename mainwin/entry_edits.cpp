// Putting mistakes right: deleting an entry of today, changing its grams,
// adding an earlier entry again or a food the table lacks, and taking each
// step back or doing it again.

#include "mainwin/frm_veltrano.h"

#include <QUndoStack>

#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "mainwin/entries_window.h"
#include "mainwin/entry_commands.h"
#include "mainwin/quick_add_dialog.h"

namespace veltrano {

namespace {

QString entriesTitle() { return QStringLiteral("Today's Entries"); }

}  // namespace

EntriesWindow* frmVeltrano::entriesWindow() const { return m_entries; }

QuickAddDialog* frmVeltrano::quickAddDialog() const { return m_quickAdd; }

void frmVeltrano::openEntries()
{
    if (m_entries) {
        raiseAddition(*m_entries);
        return;
    }
    m_entries = new EntriesWindow(
        m_undo, m_redo, [this](const QString& text) { m_env.showMessage(text, QStringLiteral("Change Grams")); }, this);
    // Used for the first fill and again on each recordsChanged(), so both take the same path.
    const auto show = [this] {
        if (m_entries) m_entries->showRecords(m_records, m_ledger.TodayTotal);
    };
    show();
    connect(this, &frmVeltrano::recordsChanged, m_entries, show);
    connect(m_entries, &EntriesWindow::deleteRequested, this, &frmVeltrano::deleteEntry);
    connect(m_entries, &EntriesWindow::changeGramsRequested, this, &frmVeltrano::changeGrams);
    connect(m_entries, &EntriesWindow::addAgainRequested, this,
            [this](DietEntry entry) { addEntry(entry, QStringLiteral("Add again")); });
    showAddition(*m_entries);
}

void frmVeltrano::openQuickAdd()
{
    if (m_quickAdd) {
        raiseAddition(*m_quickAdd);
        return;
    }
    m_quickAdd =
        new QuickAddDialog([this](const QString& text) { m_env.showMessage(text, QStringLiteral("Quick Add")); }, this);
    connect(m_quickAdd, &QuickAddDialog::entryChosen, this,
            [this](const DietEntry& entry) { addEntry(entry, QStringLiteral("Quick add")); });
    showAddition(*m_quickAdd);
}

void frmVeltrano::refuseOverLimit()
{
    m_env.showMessage(QStringLiteral("Reach the limit 100 for number of daily diet records. New record discarded!"),
                      QStringLiteral("Diet Records Update"));
}

// The day is turned over before the entry is added, so a food entered after midnight counts for
// the new day. Position 0 puts it at the top, as the list runs newest first.
void frmVeltrano::addEntry(const DietEntry& entry, const QString& action)
{
    if (isNewDay(m_ledger, m_env.today())) New_Day();
    // A new day leaves today's list empty, so a refused entry never follows one.
    if (m_records.Today.Count >= kTodayEntryLimit) {
        refuseOverLimit();
        return;
    }
    pushEdit(EntryCommand::insert(m_ledger, m_records, 0, entry, action));
}

// Has to run first in each step that names an existing entry or a past edit, since positions and
// edits refer to the day they were made on. When it returns true, the caller must stop. It saves
// here because no afterEdit() follows, and before the message, which may wait for the user.
bool frmVeltrano::refusedByNewDay(const QString& why)
{
    if (!isNewDay(m_ledger, m_env.today())) return false;
    New_Day();
    Save_Data();
    m_env.showMessage(why, entriesTitle());
    return true;
}

void frmVeltrano::deleteEntry(int position)
{
    if (refusedByNewDay(QStringLiteral("The day has changed: that entry now belongs to the previous day. "
                                       "Nothing was deleted."))) {
        return;
    }
    // Checked against Count, the entries in use: with 3 entries, positions 0 to 2 pass.
    if (position < 0 || position >= m_records.Today.Count) return;
    pushEdit(EntryCommand::remove(m_ledger, m_records, position));
}

void frmVeltrano::changeGrams(int position, std::int16_t grams)
{
    if (refusedByNewDay(QStringLiteral("The day has changed: that entry now belongs to the previous day. "
                                       "Nothing was changed."))) {
        return;
    }
    if (position < 0 || position >= m_records.Today.Count) return;
    // The same grams make no step, so Undo never seems to do nothing because of one.
    if (m_records.Today.Entries.at(static_cast<std::size_t>(position)).Grams == grams) return;
    pushEdit(new ChangeGramsCommand(m_ledger, m_records, position, grams));
}

void frmVeltrano::undoEdit()
{
    if (refusedByNewDay(QStringLiteral("The day has changed: today's steps now belong to the previous day "
                                       "and can no longer be taken back."))) {
        return;
    }
    // QUndoStack::undo() does nothing on an empty stack, but afterEdit() would still save and
    // signal, so the function leaves first. redoEdit() does the same with canRedo().
    if (!m_edits->canUndo()) return;
    m_edits->undo();
    afterEdit();
}

void frmVeltrano::redoEdit()
{
    if (refusedByNewDay(QStringLiteral("The day has changed: today's steps now belong to the previous day "
                                       "and can no longer be done again."))) {
        return;
    }
    if (!m_edits->canRedo()) return;
    m_edits->redo();
    afterEdit();
}

// The stack takes ownership of `edit` and runs its redo() inside push(), so the records have
// already changed when afterEdit() starts. Pushing also deletes steps that were undone and not
// redone.
void frmVeltrano::pushEdit(QUndoCommand* edit)
{
    m_edits->push(edit);
    afterEdit();
}

// The common end of a new edit, an undo and a redo. The signal comes last, so windows that listen
// redraw from records already totalled and handed to Save_Data().
void frmVeltrano::afterEdit()
{
    Show_Totals();
    Save_Data();
    emit recordsChanged();
}

}  // namespace veltrano
