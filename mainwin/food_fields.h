#pragma once

#include <QString>
#include <cstdint>

#include "ledger/expected.h"
#include "table/protein_table.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace veltrano {

// The fields of a food of the user's own beyond its name and grams, as Quick
// Add and the My Foods window both show them: its group, one of the six, and
// its serving size and unit.
struct FoodFields {
    QComboBox* group = nullptr;
    QLineEdit* servingSize = nullptr;
    QLineEdit* unit = nullptr;
};

// Adds the three fields to `form`, each with an access key and named for a
// screen reader, as children of `parent`.
FoodFields addFoodFields(QFormLayout& form, QWidget& parent);

// Shows the group, serving size and unit of `food` in `fields`.
void showFoodFields(const FoodFields& fields, const FoodRecord& food);

// The food named `name` of `grams` per serving, with the group, serving size
// and unit typed in `fields`; the fault: the serving size is no whole number.
Expected<FoodRecord> typedFood(const FoodFields& fields, const QString& name, std::int16_t grams);

}  // namespace veltrano
