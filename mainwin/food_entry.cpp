// Food selection and entry: the way from a food group to a diet entry.

#include "mainwin/frm_veltrano.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "ledger/numbers.h"
#include "mainwin/budget_box.h"
#include "mainwin/find_food_window.h"
#include "table/food_search.h"
#include "table/protein_table.h"
#include "text/display_text.h"
#include "ui/list_box.h"
#include "text/text.h"
#include "ui/twips.h"

namespace veltrano {

namespace {

// Heights of the item list in twips: at rest, and while it has the focus.
constexpr int kItemListHeight = 315;
constexpr int kItemListFocusHeight = 700;

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

// What a user is told of an item: its full name, its grams and its serving.
QString itemAccount(std::string_view name, std::string_view grams, std::string_view serving, std::string_view unit)
{
    return QStringLiteral("%1: %2 %3 per %4 %5")
        .arg(displayText(name), displayText(grams), grams == "1" ? QStringLiteral("gram") : QStringLiteral("grams"),
             displayText(serving), displayText(unit));
}

// Shows the caption of the chosen item, read by a screen reader as one line,
// and gives the grams box the item's account as its tooltip and description;
// empty texts when no item is chosen.
void showChosenItem(QLabel& caption, QLabel& grams, const QString& captionText, const QString& account)
{
    setCaption(caption, captionText);
    caption.setAccessibleName(captionText.simplified());
    grams.setToolTip(account);
    grams.setAccessibleDescription(account);
}

}  // namespace

void frmVeltrano::lstFoodGroup_Click()
{
    // A new group ends the choice of an item of the old one: Add is on show
    // only with an item of the current list chosen.
    for (QWidget* control : std::initializer_list<QWidget*>{cmdCalc, cmdMulti, cmdPortion, lstMulti, lblFIV}) {
        control->hide();
    }
    showChosenItem(*lblFIV, *lblValue, QString(), QString());
    const std::string_view group = lstFoodGroup->entry(lstFoodGroup->selectedIndex());
    setCaption(*lblValue, fromUtf8(group));
    lblValue->hide();
    tableStep(group);
    // A record read anew from a file changed meanwhile brings its own budget,
    // on show at once as at start; its other figures follow the document's changed().
    const double budget = m_day->ledger().Budget;
    static_cast<void>(m_day->readAgain());  // a damaged file was told of, and work goes on
    if (m_day->ledger().Budget != budget) txtBudget->setText(fromUtf8(NumberText(m_day->ledger().Budget)));
    lstFoodItem->show();
    cmdClear->show();
    cmdPrint->hide();
    setCaption(*lblSelect, QStringLiteral("Select Food Item"));
}

void frmVeltrano::tableStep(std::string_view group)
{
    if (group.empty()) {
        return;
    }
    const std::int16_t bound = limitBound().value_or(menuBound(false, {}));
    auto menu = loadMenu(m_env.workFolder, m_env.shippedTableFolder, group, bound, m_myFoodsStore->myFoods());
    if (!menu) {
        m_env.showMessage(fromUtf8(menu.error().text), kDataFileErrorTitle);
        return;
    }
    Fill_Menu(std::move(*menu));
}

void frmVeltrano::tellWholeItems()
{
    // Each row's tooltip tells the whole item, which the narrow list may cut,
    // from the four lists as they stand when it is shown; a food of the
    // user's own says so there and to a screen reader.
    lstFoodItem->setToolTipSource([this](int row) {
        const QString account =
            itemAccount(lstFoodItem->entry(row), lstValue->entry(row), lstServing->entry(row), lstUnit->entry(row));
        return isOwnItem(row) ? account % QStringLiteral(" (your own food)") : account;
    });
    lstFoodItem->setDescriptionSource(
        [this](int row) { return isOwnItem(row) ? QStringLiteral("Your own food") : QString(); });
}

bool frmVeltrano::isOwnItem(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_ownItems.size() && m_ownItems[static_cast<std::size_t>(row)];
}

void frmVeltrano::Fill_Menu(MenuSelection selection)
{
    // The lists hold the group's foods only: nothing of an earlier group, nor
    // the placeholders of the start, is left past them, and no food stays chosen.
    for (ListBox* list : {lstFoodItem, lstServing, lstUnit, lstValue}) list->removeFirst(list->count());
    lstFoodItem->writeFromStart(std::move(selection.names));
    lstServing->writeFromStart(std::move(selection.servingSizes));
    lstUnit->writeFromStart(std::move(selection.units));
    lstValue->writeFromStart(std::move(selection.grams));
    m_ownItems = std::move(selection.own);

    if (selection.fault) {
        m_env.showMessage(tableFaultMessage(*selection.fault, selection.badRecords), kDataFileErrorTitle);
    }
}

void frmVeltrano::lstFoodItem_Click()
{
    const int i = lstFoodItem->selectedIndex();
    if (!lstFoodItem->entry(i).empty()) {
        ItemName = std::string(lstFoodItem->entry(i));
        setCaption(*lblValue, fromUtf8(lstValue->entry(i)));
        lblValue->show();
        lblFIV->show();
        // The serving and its unit stand on the label's second line.
        showChosenItem(*lblFIV, *lblValue,
                       QStringLiteral("Food Item Value for \r\n") + displayText(lstServing->entry(i)) +
                           QLatin1Char(' ') + displayText(lstUnit->entry(i)),
                       itemAccount(lstFoodItem->entry(i), lstValue->entry(i), lstServing->entry(i), lstUnit->entry(i)));
        // The entry is NumberText of a 16-bit value, so this gives the value back.
        ServingSize = ToInt16(Val(lstServing->entry(i))).value_or(std::int16_t{0});
        cmdCalc->show();
        cmdMulti->show();
        cmdPortion->show();
    } else {
        setCaption(*lblValue, QString());
    }
    // Each item starts from one serving, whatever the one before was given.
    Multiplier = 1;
    AmountMode = 0;
}

void frmVeltrano::lstFoodItem_GotFocus()
{
    if (twipsHeight(*lstFoodItem) == kItemListHeight) {
        setTwipsHeight(*lstFoodItem, kItemListFocusHeight);
    }
}

void frmVeltrano::lstFoodItem_LostFocus()
{
    if (twipsHeight(*lstFoodItem) == kItemListFocusHeight) {
        setTwipsHeight(*lstFoodItem, kItemListHeight);
    }
}

void frmVeltrano::cmdMulti_Click()
{
    cmdMulti->hide();
    cmdPortion->hide();
    // The list opens with no factor chosen, at "1": the factor of an earlier
    // food no longer counts, and the first Down chooses 1.
    lstMulti->setSelectedIndex(-1);
    lstMulti->scrollToTop();
    lstMulti->show();
    lstMulti->setFocus();
    AmountMode = 0;
}

void frmVeltrano::cmdPortion_Click()
{
    cmdMulti_Click();
    AmountMode = 1;
}

void frmVeltrano::lstMulti_Click()
{
    if (const auto factor = ToInt16(Val(lstMulti->entry(lstMulti->selectedIndex())))) {
        Multiplier = *factor;
        PortionSize = *factor;
    }
    // The focus goes on to Add, the next step, rather than where the hidden
    // list would pass it.
    if (lstMulti->hasFocus() && cmdCalc->isVisible()) cmdCalc->setFocus();
    lstMulti->hide();
}

void frmVeltrano::cmdCalc_Click()
{
    // The entry's grams are worked out and counted by the document, from what the
    // window holds of the chosen item.
    const ChosenItem item{ItemName,
                          Val(toUtf8(lblValue->text())),
                          Multiplier,
                          ServingSize,
                          PortionSize,
                          AmountMode,
                          std::string(lstFoodGroup->entry(lstFoodGroup->selectedIndex()))};
    AmountMode = 0;
    static_cast<void>(m_day->addItem(item));  // a refused entry was told of, and changes nothing
    // The next choice is a group: the focus goes there before Add hides,
    // rather than on to Exit, where a further Enter would end the program.
    if (lstFoodGroup->isVisible()) lstFoodGroup->setFocus();
    cmdClear_Click();
    lblValue->hide();
    lblFIV->hide();
}

void frmVeltrano::cmdClear_Click()
{
    // n removals of entry 0 from both lists, in one step each.
    const int n = lstFoodItem->count();
    lstFoodItem->removeFirst(n);
    lstValue->removeFirst(n);
    showChosenItem(*lblFIV, *lblValue, QString(), QString());
    lstFoodItem->hide();
    cmdClear->hide();
    cmdCalc->hide();
    cmdMulti->hide();
    cmdPortion->hide();
    cmdPrint->show();
    setCaption(*lblValue, QString());
    setCaption(*lblSelect, QStringLiteral("Select Food Group"));
}

std::optional<std::int16_t> frmVeltrano::limitBound() const
{
    if (LimitOn == kFalse) return std::nullopt;
    return menuBound(true, NumberText(m_day->ledger().Balance));
}

void frmVeltrano::cmdLimit_Click()
{
    if (LimitOn == kFalse) {
        LimitOn = kTrue;
        cmdLimit->setText(QStringLiteral("No &Limit"));
        cmdLimit->setToolTip(QStringLiteral("Click here to list every item of a food group again."));
        lblSelect2->show();
    } else {
        LimitOn = kFalse;
        cmdLimit->setText(QStringLiteral("&Limit"));
        cmdLimit->setToolTip(
            QStringLiteral("Click here to limit menu to items that will be under the day's remaining balance."));
        lblSelect2->hide();
    }
}

void frmVeltrano::chooseFood(const FoodRecord& food, int itemListPosition)
{
    // A click on the food's group, then on the food, as the user would make them.
    int group = -1;
    for (int i = 0; i < lstFoodGroup->count(); ++i) {
        if (lstFoodGroup->entry(i) == food.group) group = i;
    }
    if (group < 0) {
        m_env.showMessage(QStringLiteral("%1 belongs to the group %2, which the group list does not have.")
                              .arg(displayText(food.name), displayText(food.group)),
                          kDataFileErrorTitle);
        return;
    }
    // The enlarged average box would cover the lists and the food's grams.
    closeHistoryView();
    lstFoodGroup->setSelectedIndex(group);
    lstFoodGroup_Click();
    // The table is read again by the click: it may have changed since the
    // search read it.
    if (lstFoodItem->entry(itemListPosition) != food.name ||
        lstValue->entry(itemListPosition) != NumberText(food.grams)) {
        m_env.showMessage(QStringLiteral("%1 is no longer in %2 as it was when it was found; choose it from the list.")
                              .arg(displayText(food.name), QString::fromLatin1(kProteinTableFileName)),
                          kDataFileErrorTitle);
        return;
    }
    lstFoodItem->setSelectedIndex(itemListPosition);
    lstFoodItem->scrollTo(lstFoodItem->model()->index(itemListPosition, 0));
    lstFoodItem_Click();
    activateWindow();
    cmdCalc->setFocus();
}

void frmVeltrano::followMyFood(const std::string& name, const FoodRecord& food)
{
    if (cmdCalc->isHidden() || !isOwnItem(lstFoodItem->selectedIndex()) || ItemName != name) return;
    // A click on its group, then on it, as the user would make them; the
    // focus stays where the user is.
    int group = -1;
    for (int i = 0; i < lstFoodGroup->count(); ++i) {
        if (lstFoodGroup->entry(i) == food.group) group = i;
    }
    if (group >= 0) {
        lstFoodGroup->setSelectedIndex(group);
        lstFoodGroup_Click();
        for (int row = 0; row < lstFoodItem->count(); ++row) {
            if (isOwnItem(row) && lstFoodItem->entry(row) == food.name) {
                lstFoodItem->setSelectedIndex(row);
                lstFoodItem_Click();
                return;
            }
        }
    }
    // Its group is not on the list, or the limit leaves it out.
    dropChoice();
}

void frmVeltrano::followMyFoods()
{
    const std::string_view group = lstFoodGroup->entry(lstFoodGroup->selectedIndex());
    if (lstFoodItem->isHidden() || group.empty()) return;
    // The chosen item as Add would write it, to be found again in the list filled anew.
    const int row = cmdCalc->isHidden() ? -1 : lstFoodItem->selectedIndex();
    const auto rowOf = [this](int i) {
        return std::tuple(isOwnItem(i), std::string(lstFoodItem->entry(i)), std::string(lstValue->entry(i)),
                          std::string(lstServing->entry(i)), std::string(lstUnit->entry(i)));
    };
    const auto chosen = row >= 0 ? std::optional(rowOf(row)) : std::nullopt;
    tableStep(group);
    if (!chosen) return;
    for (int i = 0; i < lstFoodItem->count(); ++i) {
        if (rowOf(i) == *chosen) {
            lstFoodItem->setSelectedIndex(i);
            return;
        }
    }
    dropChoice();
}

void frmVeltrano::dropChoice()
{
    const bool focusGoes = lstFoodItem->hasFocus() || cmdCalc->hasFocus() || cmdMulti->hasFocus() ||
                           cmdPortion->hasFocus() || lstMulti->hasFocus();
    cmdClear_Click();
    lstMulti->hide();
    lblValue->hide();
    lblFIV->hide();
    AmountMode = 0;
    if (focusGoes && lstFoodGroup->isVisible()) lstFoodGroup->setFocus();
}

}  // namespace veltrano
