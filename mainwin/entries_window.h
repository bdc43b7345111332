#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "day/day_document.h"
#include "day/meals_store.h"
#include "day/my_foods_store.h"
#include "text/titles.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// Today's entries, newest first, with today's total under them, and the
// entries of the three previous days of use. An entry of today can be deleted
// (Delete) or given other grams (F2, a double-click); an earlier one added to
// today again (Enter, a double-click), deleted (Delete) or given other grams
// (F2), and a food added to the day of the chosen earlier entry. The window only shows `day` and asks:
// the document does each step, and the window follows its changed().
// Grams that no entry can hold are refused with a message through
// `showMessage`, and the question stays open with them. Save as Meal makes a
// meal of the entries of today chosen (all of them when none is), in the
// order they were added; a name the meals store refuses keeps the question open.
// Escape closes.
class EntriesWindow final : public QWidget {
    Q_OBJECT

public:
    // `undo` and `redo` are the main window's; their buttons and shortcuts work here too.
    // The window asks `day` for each step on the entries, `myFoods` to keep a
    // food and `meals` to save a meal, and shows what each answers.
    EntriesWindow(DayDocument& day, MyFoodsStore& myFoods, MealsStore& meals, QAction* undo, QAction* redo,
                  ShowMessage showMessage, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(EntriesWindow)

private:
    // Lists the records; the chosen row of each list stays where it was, or
    // goes to the last row when the list has become shorter.
    void showRecords(const DietRecords& records, double todayTotal);
    void deleteCurrent();
    void changeCurrent();
    void addAgainCurrent();
    void saveAsMeal();
    void deleteEarlierCurrent();
    void changeEarlierCurrent();
    void addToDayCurrent();
    void updateButtons();
    // The new grams of `entry` the user gives, or none when they cancel.
    std::optional<std::int16_t> askGrams(const DietEntry& entry);
    // The day (1 to 3) and position of the chosen earlier entry.
    struct EarlierEntry {
        int day = 0;
        int position = 0;
    };
    std::optional<EarlierEntry> chosenEarlier() const;

    DayDocument& m_day;
    MyFoodsStore& m_myFoods;
    MealsStore& m_meals;
    ShowMessage m_showMessage;
    DietRecords m_shown;
    QTreeWidget* m_today = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_saveAsMeal = nullptr;
    QTreeWidget* m_earlier = nullptr;
    QPushButton* m_addAgain = nullptr;
    QPushButton* m_addToDay = nullptr;
    QPushButton* m_deleteEarlier = nullptr;
    QPushButton* m_changeEarlier = nullptr;
};

}  // namespace veltrano
