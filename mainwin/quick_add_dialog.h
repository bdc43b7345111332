#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "day/my_foods_store.h"
#include "ledger/day_ledger.h"
#include "mainwin/food_fields.h"
#include "text/titles.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace veltrano {

// A name and grams, for a food the table lacks. OK hands the entry on
// (entryChosen) and closes; an empty name, or grams that are no whole number
// an entry can hold, are refused with a message through `showMessage`, and
// the dialog stays open with the field to put right. Escape or Cancel closes
// it. With "Keep in My Foods" checked, the food's group, serving size and
// unit show as well, and OK first asks that the food be kept as one of the
// user's own, of the grams per serving (MyFoodsStore::addMyFood): when the store does
// not keep it, it has told why, nothing is added and the dialog stays.
class QuickAddDialog final : public QDialog {
    Q_OBJECT

public:
    // `add` puts the entry chosen into its day, with the group of the food
    // kept in My Foods (empty for an entry alone); its refusal is told by the document.
    using AddEntry = std::function<Expected<void>(const DietEntry& entry, const std::string& group)>;
    QuickAddDialog(MyFoodsStore& myFoods, AddEntry add, ShowMessage showMessage, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(QuickAddDialog)

    void accept() override;

private:
    // Shows the fields of a food kept, while the box is checked.
    void showKeptFields();

    MyFoodsStore& m_myFoods;
    AddEntry m_add;
    ShowMessage m_showMessage;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_grams = nullptr;
    QCheckBox* m_keep = nullptr;
    QFormLayout* m_form = nullptr;
    FoodFields m_fields;
};

}  // namespace veltrano
