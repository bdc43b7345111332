#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/expected.h"
#include "table/food_search.h"
#include "table/reference_foods.h"
#include "text/titles.h"

class QLineEdit;
class QModelIndex;
class QShowEvent;

namespace veltrano {

class FoodResultModel;
class FoodResultView;

// What the user is told of the table's lines that could not be read: the
// first `fault` of them and how many there were.
QString tableFaultMessage(const Fault& fault, int badRecords);

// The Find Food window: a search field, and under it the foods whose names
// hold every typed word, updated as the user types, with the first food that
// can be chosen highlighted. Down and Up move through the foods that can be
// chosen while the field keeps the focus; Enter chooses the highlighted food,
// a double-click the one clicked, Escape closes. It holds the table as it was
// read when it was opened, so it is made anew for each opening.
class FindFoodWindow final : public QWidget {
    Q_OBJECT

public:
    // `foods`: the table's readable records. `bound`: with the limit on, the
    // largest grams a food may have to be chosen; the others are shown greyed
    // with the reason. `tableNote`: what the user is told of the lines of the
    // table that could not be read, shown once, when the window first shows.
    // `reference`: the USDA reference foods, listed after the table's and the
    // user's own; nullptr when there are none. It outlives the window.
    FindFoodWindow(std::vector<FoodRecord> foods, std::optional<std::int16_t> bound, std::optional<QString> tableNote,
                   ShowMessage showMessage, const ReferenceFoods* reference = nullptr, QWidget* parent = nullptr);
    ~FindFoodWindow() override;
    Q_DISABLE_COPY_MOVE(FindFoodWindow)

    // The foods the window searches, in the order of the table.
    const std::vector<FoodRecord>& foods() const { return m_index.records(); }
    // The window now searches `foods` (the table's and the user's own, after
    // a change of My Foods): the typed words are searched again, and the
    // highlighted food stays highlighted where it is still found.
    void setFoods(std::vector<FoodRecord> foods);

signals:
    // A food was chosen; the window then closes.
    void foodChosen(const veltrano::FoodRecord& food);
    // A food of the reference was chosen, by its position there; the window then closes.
    void referenceFoodChosen(std::size_t food);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void searchChanged(const QString& text);
    // Selects the next food that can be chosen `step` rows away (1 or -1).
    void moveSelection(int step);
    void select(int row);
    void choose(const QModelIndex& index);
    void chooseCurrent();

    FoodIndex m_index;
    std::optional<QString> m_tableNote;
    ShowMessage m_showMessage;
    const ReferenceFoods* m_reference = nullptr;
    std::unique_ptr<FoodResultModel> m_model;
    QLineEdit* m_searchField = nullptr;
    FoodResultView* m_resultList = nullptr;
};

}  // namespace veltrano
