/*
 * Keeps the user's meals and adds a whole meal to today. Changes are requests to the meals store,
 * and the lists are not edited by hand: mealsChanged runs showMeals, which leads on through
 * mealChosen and showFoods to updateButtons. The chosen meal is remembered by name in m_chosen, so
 * it survives a refill, while chosenMeal turns the current row into a meal, which needs the rows
 * in the store's order. Food and grams typed for a new meal or a further food pass through
 * typedFood before anything is requested.
 */
#include "mainwin/meals_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "mainwin/addition_window.h"
#include "mainwin/entry_lists.h"
#include "mainwin/typed_grams.h"
#include "table/meals.h"
#include "table/my_foods.h"
#include "text/display_text.h"
#include "text/text.h"

namespace veltrano {

namespace {

QPushButton* makeButton(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

// The characters a name's field shows before it scrolls.
constexpr int kNameContentsLength = 24;

double mealTotal(const Meal& meal)
{
    double total = 0;
    for (const DietEntry& entry : meal.entries) total += entry.Grams;
    return total;
}

}  // namespace

MealsWindow::MealsWindow(MealsStore& meals, DayDocument& day, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_store(meals), m_day(day), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("mealsWindow"));
    setWindowTitle(kMealsTitle);

    m_meals = makeList({QStringLiteral("Meal"), QStringLiteral("Foods"), QStringLiteral("Grams")},
                       QStringLiteral("mealsList"), QStringLiteral("Your meals"), this);
    // The meal's name takes the room, not its count of foods.
    m_meals->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_meals->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* mealsCaption = new QLabel(QStringLiteral("&Your meals:"), this);
    mealsCaption->setBuddy(m_meals);
    m_addMeal = makeButton(QStringLiteral("Add &Meal"), QStringLiteral("addMealButton"),
                           QStringLiteral("Add the chosen meal's foods to today (Enter)"), this);
    m_rename = makeButton(QStringLiteral("&Rename"), QStringLiteral("renameMealButton"),
                          QStringLiteral("Give the chosen meal the name typed under Meal name"), this);
    m_delete = makeButton(QStringLiteral("&Delete Meal"), QStringLiteral("deleteMealButton"),
                          QStringLiteral("Delete the chosen meal (Delete)"), this);
    auto* mealButtons = new QHBoxLayout;
    mealButtons->addWidget(m_addMeal);
    mealButtons->addWidget(m_rename);
    mealButtons->addWidget(m_delete);
    mealButtons->addStretch();

    m_foods = makeList({QStringLiteral("Food"), QStringLiteral("Grams")}, QStringLiteral("mealFoodsList"),
                       QStringLiteral("Foods of the chosen meal"), this);
    auto* foodsCaption = new QLabel(QStringLiteral("F&oods of the chosen meal:"), this);
    foodsCaption->setBuddy(m_foods);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("mealTotal"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("mealName"));
    m_name->setAccessibleName(QStringLiteral("Meal name"));
    m_food = new QComboBox(this);
    m_food->setEditable(true);
    // Pressing Enter in the field must not add what was typed to the list: typedFood takes each
    // item to be one of today's entries, carrying that entry's bytes.
    m_food->setInsertPolicy(QComboBox::NoInsert);
    // As wide as the form, not as the longest of today's names.
    m_food->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_food->setMinimumContentsLength(kNameContentsLength);
    m_food->setObjectName(QStringLiteral("mealFood"));
    m_food->setAccessibleName(QStringLiteral("Food name"));
    m_food->setAccessibleDescription(QStringLiteral("Type a food, or pick one of today's entries"));
    m_food->view()->setAccessibleName(QStringLiteral("Today's entries to pick from"));
    // A text field, read when a button is pressed, as Quick Add has it.
    m_grams = new QLineEdit(this);
    m_grams->setObjectName(QStringLiteral("mealGrams"));
    m_grams->setAccessibleName(QStringLiteral("Protein grams"));
    // The same two limits are given to typedNumber when the field is read, so what is told here is
    // what is accepted.
    m_grams->setAccessibleDescription(rangeText(kLeastMealGrams, kMostMealGrams));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Meal &name:"), m_name);
    fields->addRow(QStringLiteral("&Food:"), m_food);
    fields->addRow(QStringLiteral("&Grams:"), m_grams);

    m_newMeal = makeButton(QStringLiteral("New M&eal"), QStringLiteral("newMealButton"),
                           QStringLiteral("Make a meal of the name typed, with the food and grams typed"), this);
    m_addFood = makeButton(QStringLiteral("&Add Food"), QStringLiteral("addFoodButton"),
                           QStringLiteral("Add the food and grams typed to the chosen meal"), this);
    m_changeGrams = makeButton(QStringLiteral("&Change Grams"), QStringLiteral("changeFoodGramsButton"),
                               QStringLiteral("Give the chosen food of the meal the grams typed"), this);
    m_removeFood = makeButton(QStringLiteral("Remo&ve Food"), QStringLiteral("removeFoodButton"),
                              QStringLiteral("Take the chosen food out of the meal (Delete)"), this);
    auto* foodButtons = new QHBoxLayout;
    foodButtons->addWidget(m_newMeal);
    foodButtons->addWidget(m_addFood);
    foodButtons->addWidget(m_changeGrams);
    foodButtons->addWidget(m_removeFood);
    foodButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mealsCaption);
    layout->addWidget(m_meals, 2);
    layout->addLayout(mealButtons);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(foodsCaption);
    layout->addWidget(m_foods, 3);
    layout->addWidget(m_total);
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(fields);
    layout->addLayout(foodButtons);
    resize(460, 560);

    closeOnEscape(*this);
    // The keys act on the list that has the focus.
    connect(new QShortcut(QKeySequence::Delete, m_meals, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &MealsWindow::deleteChosen);
    connect(new QShortcut(QKeySequence::Delete, m_foods, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &MealsWindow::removeFood);
    // Enter or a double-click on a meal.
    connect(m_meals, &QTreeWidget::activated, this, &MealsWindow::addToToday);
    connect(m_meals, &QTreeWidget::currentItemChanged, this, &MealsWindow::mealChosen);
    connect(m_foods, &QTreeWidget::currentItemChanged, this, &MealsWindow::foodChosen);
    connect(m_addMeal, &QPushButton::clicked, this, &MealsWindow::addToToday);
    connect(m_rename, &QPushButton::clicked, this, &MealsWindow::renameChosen);
    connect(m_delete, &QPushButton::clicked, this, &MealsWindow::deleteChosen);
    connect(m_newMeal, &QPushButton::clicked, this, &MealsWindow::newMeal);
    connect(m_addFood, &QPushButton::clicked, this, &MealsWindow::addFood);
    connect(m_changeGrams, &QPushButton::clicked, this, &MealsWindow::changeGrams);
    connect(m_removeFood, &QPushButton::clicked, this, &MealsWindow::removeFood);

    // Chosen before the first showMeals, which looks for this name among the rows.
    if (!meals.meals().empty()) m_chosen = meals.meals().front().name;
    showMeals();
    showTodayFoods(day.records());
    // The window is the receiver, so the connections end with it.
    connect(&meals, &MealsStore::mealsChanged, this, &MealsWindow::showMeals);
    // The list to pick from depends on today's entries alone, so other changes of the day do not
    // refill it.
    connect(&day, &DayDocument::changed, this, [this](bool entries) {
        if (entries) showTodayFoods(m_day.records());
    });
}

// Fills the list again from the store and restores the choice by name, since a row's number may
// now belong to another meal.
void MealsWindow::showMeals()
{
    const bool hadFocus = m_meals->hasFocus();
    // Without this, clearing the list and setting the current row would run mealChosen midway and
    // overwrite m_chosen before its row is found. That is why mealChosen is called by hand at the
    // end.
    const QSignalBlocker quiet(m_meals);
    m_meals->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (const Meal& meal : m_store.meals()) {
        QTreeWidgetItem* row =
            makeRow({displayText(meal.name), QString::number(meal.entries.size()), gramsText(mealTotal(meal))});
        m_meals->addTopLevelItem(row);
        if (meal.name == m_chosen) chosen = row;
    }
    // A remembered name that is gone gives way to the first meal. With no meals at all the current
    // item is null, and chosenMeal then returns null.
    if (!chosen && m_meals->topLevelItemCount() > 0) chosen = m_meals->topLevelItem(0);
    m_meals->setCurrentItem(chosen);
    if (hadFocus) m_meals->setFocus();
    mealChosen();
}

// Maps the current row to the store's vector by position, so showMeals must add one row per meal
// in the store's order. The pointer leads into that vector and can dangle once the vector changes;
// copy what is needed after a request. Null means that no meal is chosen.
const Meal* MealsWindow::chosenMeal() const
{
    const int row = m_meals->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(m_store.meals().size())) return nullptr;
    return &m_store.meals().at(static_cast<std::size_t>(row));
}

void MealsWindow::mealChosen()
{
    const Meal* meal = chosenMeal();
    // With no meal chosen, both m_chosen and the name typed are left as they are. With one, the
    // name field is overwritten, also when this runs after a refill.
    if (meal) {
        m_chosen = meal->name;
        m_name->setText(displayText(meal->name));
    }
    showFoods();
}

void MealsWindow::showFoods()
{
    const Meal* meal = chosenMeal();
    // Read before the list is cleared, which would lose it.
    const int current = m_foods->currentIndex().row();
    // Keeps foodChosen from running while the rows are replaced, so that a refill does not
    // overwrite the food and grams the user has typed. updateButtons is therefore called directly
    // at the end.
    const QSignalBlocker quiet(m_foods);
    m_foods->clear();
    if (meal) {
        for (const DietEntry& entry : meal->entries) {
            m_foods->addTopLevelItem(makeRow({displayText(entry.Name), gramsText(entry.Grams)}));
        }
        m_total->setText(QStringLiteral("Total: %1 grams").arg(gramsText(mealTotal(*meal))));
    } else {
        m_total->setText(QStringLiteral("No meal is chosen."));
    }
    // Chooses the same row again, or the last one when the list has become shorter. If row 2 of
    // three foods was removed, two are left and min(2, 1) chooses row 1. If no food was chosen
    // before, none is chosen now.
    if (current >= 0 && m_foods->topLevelItemCount() > 0) {
        m_foods->setCurrentItem(m_foods->topLevelItem(std::min(current, m_foods->topLevelItemCount() - 1)));
    }
    updateButtons();
}

void MealsWindow::foodChosen()
{
    const Meal* meal = chosenMeal();
    const int row = m_foods->currentIndex().row();
    // The row is also the index in the meal's entries, because showFoods adds them in order.
    // Without a current row the fields keep what was typed.
    if (meal && row >= 0) {
        const DietEntry& entry = meal->entries.at(static_cast<std::size_t>(row));
        m_food->setEditText(displayText(entry.Name));
        m_grams->setText(gramsText(entry.Grams));
    }
    updateButtons();
}

void MealsWindow::showTodayFoods(const DietRecords& records)
{
    // Kept aside because clearing the list and adding the first item both change the text of the
    // field; it is put back after the loop.
    const QString typed = m_food->currentText();
    m_food->clear();
    // Count, not the size of Entries, says how many entries today has.
    for (int i = 0; i < records.Today.Count; ++i) {
        const DietEntry& entry = records.Today.Entries.at(static_cast<std::size_t>(i));
        // Entries whose names look the same give one item, which holds the bytes of the first of
        // them.
        const QString name = displayText(entry.Name);
        // The name as the record holds it, so that a food picked is the entry's own.
        if (m_food->findText(name, Qt::MatchExactly) < 0) {
            m_food->addItem(name, QByteArray::fromStdString(entry.Name));
        }
    }
    m_food->setEditText(typed);
}

// Reads the food and grams fields into an entry, or tells the user what is wrong, moves the focus
// to that field and returns nothing. The name is sought among today's entries first, then in the
// chosen meal, and only then taken as new. Nothing is stored here, so a caller that gets nothing
// can simply return.
std::optional<DietEntry> MealsWindow::typedFood()
{
    const QString name = m_food->currentText().trimmed();
    if (name.isEmpty()) {
        m_showMessage(QStringLiteral("Type the name of a food, or pick one of today's entries. Nothing was changed."),
                      kMealsTitle);
        m_food->setFocus();
        return std::nullopt;
    }
    const Expected<std::int16_t> grams =
        typedNumber(m_grams->text(), QStringLiteral("of grams"), kLeastMealGrams, kMostMealGrams);
    if (!grams) {
        m_showMessage(fromUtf8(grams.error().text) + QStringLiteral(". Nothing was changed."), kMealsTitle);
        m_grams->setFocus();
        m_grams->selectAll();
        return std::nullopt;
    }
    // A food of today's entries or of the chosen meal keeps the bytes its
    // name was read with; a name typed anew is kept as typed, or refused.
    const int picked = m_food->findText(name, Qt::MatchExactly);
    // The item's data is used, not its text, since the text is only how the name is displayed and
    // may differ from the bytes in the record.
    if (picked >= 0) return DietEntry{m_food->itemData(picked).toByteArray().toStdString(), *grams};
    if (const Meal* meal = chosenMeal()) {
        for (const DietEntry& entry : meal->entries) {
            if (displayText(entry.Name) == name) return DietEntry{entry.Name, *grams};
        }
    }
    const std::string typed = toUtf8(name);
    // Only a new name is checked; one found above returned earlier with the bytes already held.
    if (const Expected<void> carried = checkNameText(typed, "the food"); !carried) {
        m_showMessage(sentenceOf(carried.error()) + QStringLiteral(" Nothing was changed."), kMealsTitle);
        m_food->setFocus();
        m_food->lineEdit()->selectAll();
        return std::nullopt;
    }
    return DietEntry{typed, *grams};
}

// Runs a change that alters which meal should be chosen. When "Lunch" is renamed "Late lunch",
// m_chosen already holds the new name as the store raises mealsChanged, so showMeals finds the
// renamed row; with the old name it would fall back to the first meal. The request is called
// before this returns, so it may capture the caller's locals by reference.
void MealsWindow::requestChange(std::string chooseAfter, const std::function<Expected<void>()>& request)
{
    // Chosen before the change, as its mealsChanged shows the list.
    std::string before = std::exchange(m_chosen, std::move(chooseAfter));
    // A refused change, told of by the store, leaves the meal chosen as it was.
    if (!request()) m_chosen = std::move(before);
}

void MealsWindow::addToToday()
{
    // A refusal was told of by the document, and the lists show what it holds.
    if (const Meal* meal = chosenMeal()) static_cast<void>(m_day.addMeal(meal->name));
}

void MealsWindow::renameChosen()
{
    const Meal* meal = chosenMeal();
    if (!meal) return;
    // A copy, because the request still refers to the old name while the store is changing the
    // meal that holds it.
    const std::string name = meal->name;
    // The name as shown keeps the bytes it was read with.
    const QString typed = m_name->text().trimmed();
    // Turning the shown text back into bytes could alter a name that the user never touched, so an
    // unchanged field gives the old name itself.
    const std::string newName = typed == displayText(name) ? name : toUtf8(typed);
    requestChange(newName, [&] { return m_store.renameMeal(name, newName); });
}

void MealsWindow::deleteChosen()
{
    const Meal* meal = chosenMeal();
    if (!meal) return;
    // The meal after it is chosen next, or the one before when it was the last.
    const auto row = static_cast<std::size_t>(m_meals->currentIndex().row());
    // Copied like the row, so that neither depends on the meal once it is being deleted.
    const std::string name = meal->name;
    const QString foods =
        meal->entries.size() == 1 ? QStringLiteral("1 food") : QStringLiteral("%1 foods").arg(meal->entries.size());
    const QString question = QStringLiteral("Delete the meal %1 (%2, %3 grams)? It cannot be brought back.")
                                 .arg(displayText(name), foods, gramsText(mealTotal(*meal)));
    if (!askToDelete(*this, question, kMealsTitle)) return;
    const std::vector<Meal>& meals = m_store.meals();
    // The neighbour's name is taken while the list still holds the meal to delete. Of three meals,
    // deleting row 1 chooses row 2, and deleting row 2 chooses row 1; a lone meal leaves none to
    // choose.
    requestChange(row + 1 < meals.size() ? meals.at(row + 1).name
                  : row > 0              ? meals.at(row - 1).name
                                         : std::string(),
                  [&] { return m_store.deleteMeal(name); });
}

void MealsWindow::newMeal()
{
    const std::optional<DietEntry> food = typedFood();
    if (!food) return;
    // A new meal starts with exactly one food. Its name is not checked here but goes to the store
    // as typed, without the spaces around it; if the store refuses, requestChange restores the
    // earlier choice.
    const Meal meal{toUtf8(m_name->text().trimmed()), {*food}};
    requestChange(meal.name, [&] { return m_store.saveMeal(meal); });
}

void MealsWindow::addFood()
{
    const Meal* meal = chosenMeal();
    if (!meal) return;
    const std::optional<DietEntry> food = typedFood();
    if (!food) return;
    // The store's meal is const here, so a copy is altered and handed over whole. The meal keeps
    // its name, so m_chosen still fits and requestChange is not needed; changeGrams and removeFood
    // work the same way.
    Meal changed = *meal;
    changed.entries.push_back(*food);
    static_cast<void>(m_store.changeMeal(meal->name, changed));  // a refusal was told of by the store
}

void MealsWindow::changeGrams()
{
    const Meal* meal = chosenMeal();
    const int row = m_foods->currentIndex().row();
    if (!meal || row < 0) return;
    // Only the grams are read, not through typedFood: the food is the chosen row, and whatever
    // stands in the name field is ignored.
    const Expected<std::int16_t> grams =
        typedNumber(m_grams->text(), QStringLiteral("of grams"), kLeastMealGrams, kMostMealGrams);
    if (!grams) {
        m_showMessage(fromUtf8(grams.error().text) + QStringLiteral(". Nothing was changed."), kMealsTitle);
        m_grams->setFocus();
        m_grams->selectAll();
        return;
    }
    Meal changed = *meal;
    changed.entries.at(static_cast<std::size_t>(row)).Grams = *grams;
    static_cast<void>(m_store.changeMeal(meal->name, changed));  // a refusal was told of by the store
}

void MealsWindow::removeFood()
{
    const Meal* meal = chosenMeal();
    const int row = m_foods->currentIndex().row();
    if (!meal || row < 0) return;
    Meal changed = *meal;
    // Foods are removed by position, so of two with the same name only the chosen one goes.
    // Removing the only food hands the store a meal without entries, which it may accept or
    // refuse.
    changed.entries.erase(changed.entries.begin() + row);
    static_cast<void>(m_store.changeMeal(meal->name, changed));  // a refusal was told of by the store
}

// Called whenever the choice may have changed, also from showFoods, where the list's own signals
// are blocked. New Meal is left out because it needs no chosen meal and must work when there are
// none yet.
void MealsWindow::updateButtons()
{
    // The two local names hide the methods mealChosen and foodChosen within this function.
    const bool mealChosen = chosenMeal() != nullptr;
    const bool foodChosen = mealChosen && m_foods->currentItem() != nullptr;
    m_addMeal->setEnabled(mealChosen);
    m_rename->setEnabled(mealChosen);
    m_delete->setEnabled(mealChosen);
    m_addFood->setEnabled(mealChosen);
    m_changeGrams->setEnabled(foodChosen);
    m_removeFood->setEnabled(foodChosen);
}

}  // namespace veltrano
