// Putting mistakes right: the windows that ask the model to delete an entry
// of today, change its grams, add an earlier entry again or a food the table
// lacks.

#include "mainwin/frm_veltrano.h"

#include "mainwin/entries_window.h"
#include "mainwin/quick_add_dialog.h"

namespace veltrano {

EntriesWindow* frmVeltrano::entriesWindow() const { return m_entries; }

QuickAddDialog* frmVeltrano::quickAddDialog() const { return m_quickAdd; }

void frmVeltrano::openEntries()
{
    if (m_entries) {
        raiseAddition(*m_entries);
        return;
    }
    m_entries = new EntriesWindow(m_undo, m_redo, this);
    const auto show = [this] {
        if (m_entries) m_entries->showRecords(m_day->records(), m_day->ledger().TodayTotal);
    };
    show();
    connect(m_day, &DayModel::recordsChanged, m_entries, show);
    connect(m_entries, &EntriesWindow::deleteRequested, m_day, &DayModel::deleteEntry);
    connect(m_entries, &EntriesWindow::changeGramsRequested, m_day, &DayModel::changeGrams);
    connect(m_entries, &EntriesWindow::addAgainRequested, m_day,
            [this](const DietEntry& entry) { static_cast<void>(m_day->addEntry(entry, QStringLiteral("Add again"))); });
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
    connect(m_quickAdd, &QuickAddDialog::entryChosen, m_day,
            [this](const DietEntry& entry) { static_cast<void>(m_day->addEntry(entry, QStringLiteral("Quick add"))); });
    showAddition(*m_quickAdd);
}

}  // namespace veltrano
