#pragma once

#include <QWidget>
#include <cstdint>

#include "day/day_model.h"
#include "ui/titles.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// Today's entries, newest first, with today's total under them, and the
// entries of the three previous days of use. An entry of today can be deleted
// (Delete) or given other grams (F2, a double-click); an earlier one added to
// today again (Enter, a double-click). The window only shows `day` and asks:
// the model does each step, and the window follows its recordsChanged().
// Grams that no entry can hold are refused with a message through
// `showMessage`, and the question stays open with them. Save as Meal makes a
// meal of the entries of today chosen (all of them when none is), in the
// order they were added; a name the model refuses keeps the question open.
// Escape closes.
class EntriesWindow final : public QWidget {
    Q_OBJECT

public:
    // `undo` and `redo` are the main window's; their buttons and shortcuts work here too.
    EntriesWindow(const DayModel& day, QAction* undo, QAction* redo, ShowMessage showMessage,
                  QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(EntriesWindow)

signals:
    void deleteRequested(int position);
    void changeGramsRequested(int position, std::int16_t grams);
    void addAgainRequested(const veltrano::DietEntry& entry);
    void saveMealRequested(const veltrano::Meal& meal);

private:
    // Lists the records; the chosen row of each list stays where it was, or
    // goes to the last row when the list has become shorter.
    void showRecords(const DietRecords& records, double todayTotal);
    void deleteCurrent();
    void changeCurrent();
    void addAgainCurrent();
    void saveAsMeal();
    void updateButtons();

    const DayModel& m_day;
    ShowMessage m_showMessage;
    DietRecords m_shown;
    QTreeWidget* m_today = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_saveAsMeal = nullptr;
    QTreeWidget* m_earlier = nullptr;
    QPushButton* m_addAgain = nullptr;
};

}  // namespace veltrano
