#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "day/day_document.h"
#include "day/meals_store.h"
#include "text/titles.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// The user's meals: each with its foods, their grams and its total. The
// chosen meal can be added to today (Add Meal, Enter, a double-click), given
// the name typed (Rename) or deleted (Delete, once askToDelete is answered
// so). Under the lists, a small form
// of a meal's name, a food (typed, or picked from today's entries) and its
// grams: New Meal makes a meal of that name with that food, Add Food adds the
// food to the chosen meal, Change Grams gives the chosen food the grams typed,
// Remove Food takes it out. The window asks the meals store for each change:
// it saves each one and tells of a refusal, and the window follows its
// mealsChanged(). What was typed stays in the form. Escape closes.
class MealsWindow final : public QWidget {
    Q_OBJECT

public:
    // The window edits `meals` and adds a meal to `day`.
    MealsWindow(MealsStore& meals, DayDocument& day, ShowMessage showMessage, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(MealsWindow)

private:
    // Lists the meals, choosing the one named m_chosen, and the chosen meal's foods.
    void showMeals();
    void showFoods();
    // Today's entries as the foods that can be picked.
    void showTodayFoods(const DietRecords& records);
    void mealChosen();
    void foodChosen();
    // The chosen meal, or nullptr.
    const Meal* chosenMeal() const;
    // The food and grams typed, or nothing after telling the user why.
    std::optional<DietEntry> typedFood();
    // Runs `request`, a change of the meals, choosing `chooseAfter` when the
    // store makes it.
    void requestChange(std::string chooseAfter, const std::function<Expected<void>()>& request);
    void addToToday();
    void renameChosen();
    void deleteChosen();
    void newMeal();
    void addFood();
    void changeGrams();
    void removeFood();
    void updateButtons();

    MealsStore& m_store;
    DayDocument& m_day;
    ShowMessage m_showMessage;
    // The name of the meal to choose when the list is shown again.
    std::string m_chosen;
    QTreeWidget* m_meals = nullptr;
    QTreeWidget* m_foods = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_addMeal = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_food = nullptr;
    QLineEdit* m_grams = nullptr;
    QPushButton* m_newMeal = nullptr;
    QPushButton* m_addFood = nullptr;
    QPushButton* m_changeGrams = nullptr;
    QPushButton* m_removeFood = nullptr;
};

}  // namespace veltrano
