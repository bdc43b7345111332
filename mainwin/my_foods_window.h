#pragma once

#include <QWidget>
#include <string>

#include "day/my_foods_store.h"
#include "mainwin/food_fields.h"
#include "text/titles.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// The user's own foods, a row each (group, name, serving, unit, grams), and
// a form under them: Add keeps the food the form holds as a new one, Change
// puts it in place of the chosen row's, Delete takes the chosen row's away
// once askToDelete is answered so.
// Choosing a row shows its food in the form. The window asks `myFoods` for each
// change: the store checks and saves it and tells of a refusal, and
// the form keeps what the user typed whatever the answer, so that a refused
// food can be put right and a deleted one added back. Escape closes.
class MyFoodsWindow final : public QWidget {
    Q_OBJECT

public:
    MyFoodsWindow(MyFoodsStore& myFoods, ShowMessage showMessage, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(MyFoodsWindow)

private:
    // Lists the store's foods, with the row of `chosen` chosen (none when empty).
    void showFoods(const std::string& chosen);
    void showChosen();
    void addTyped();
    void changeChosen();
    void deleteChosen();
    void updateButtons();
    // Enter in the form: Change while a food is chosen, else Add.
    void pressDefault();
    // The food the form holds; the fault was told through m_showMessage.
    Expected<FoodRecord> formFood();
    // The name of the chosen row's food; empty when none is chosen.
    std::string chosenName() const;

    MyFoodsStore& m_myFoods;
    ShowMessage m_showMessage;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_grams = nullptr;
    FoodFields m_fields;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
};

}  // namespace veltrano
