#pragma once

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "day/my_foods_store.h"
#include "ledger/day_ledger.h"
#include "table/reference_foods.h"
#include "text/titles.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace veltrano {

inline const QString kReferenceFoodTitle = QStringLiteral("USDA Reference Food");

// A food of the USDA reference chosen in Find Food: its full name, its
// household measures and 100 g, how much of the chosen measure (servings of
// it, or a portion in its unit), and the protein that is, worked out once
// from the exact values. Add hands the entry on with the food's group and
// closes; "Keep as My Food" keeps the food with the chosen measure as one of
// the user's own, under the group chosen beside it (the reference's group
// mapped to the six at first), and says what was kept. With the limit on,
// measures of which one serving exceeds the balance are greyed, and Add is
// off while the protein would exceed it.
class ReferenceFoodDialog final : public QDialog {
    Q_OBJECT

public:
    // `add` puts the entry into today, with the food group it is listed under;
    // its refusal is told by the document.
    using AddEntry = std::function<Expected<void>(const DietEntry& entry, const std::string& group)>;
    ReferenceFoodDialog(const ReferenceFoods& reference, std::size_t food, std::optional<std::int16_t> bound,
                        MyFoodsStore& myFoods, AddEntry add, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReferenceFoodDialog)

    void accept() override;

private:
    // The grams of protein of the amount of the chosen measure, or why there are none.
    Expected<std::int16_t> proteinGrams() const;
    void showProtein();
    void keepAsMyFood();
    const ReferenceMeasure* chosenMeasure() const;

    ReferenceFood m_food;
    std::vector<ReferenceMeasure> m_measures;
    std::optional<std::int16_t> m_bound;
    MyFoodsStore& m_myFoods;
    AddEntry m_add;
    QListWidget* m_measureList = nullptr;
    QComboBox* m_amountKind = nullptr;
    QDoubleSpinBox* m_amount = nullptr;
    QLabel* m_amountUnit = nullptr;
    QLabel* m_protein = nullptr;
    QPushButton* m_addButton = nullptr;
    QComboBox* m_group = nullptr;
    QPushButton* m_keepButton = nullptr;
    QLabel* m_kept = nullptr;
};

// A measure as the user reads it: "1 large", "100 g".
QString measureText(const ReferenceMeasure& measure);

}  // namespace veltrano
