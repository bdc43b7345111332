// Food selection and entry: the way from a food group to a diet entry.

#include "mainwin/frm_veltrano.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QUndoStack>

#include "ledger/field_writer.h"
#include "ledger/numbers.h"
#include "ledger/record_file.h"
#include "ledger/rollover.h"
#include "ledger/today_edits.h"
#include "mainwin/entry_commands.h"
#include "mainwin/find_food_window.h"
#include "table/food_search.h"
#include "table/protein_table.h"
#include "ui/display_text.h"
#include "ui/list_box.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace veltrano {

namespace {

// Heights of the item list in twips: at rest, and while it has the focus.
constexpr int kItemListHeight = 315;
constexpr int kItemListFocusHeight = 700;

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

QString dataFileError() { return QStringLiteral("Data File Error"); }
QString dietRecordsUpdate() { return QStringLiteral("Diet Records Update"); }

// What the user is told of the table's lines that could not be read.
QString tableFaultMessage(const Fault& fault, int badRecords)
{
    const QString leftOut =
        badRecords == 1
            ? QStringLiteral("1 record of the table could not be read and was left out.")
            : QStringLiteral("%1 records of the table could not be read and were left out.").arg(badRecords);
    return QStringLiteral("%1, line %2: %3. %4")
        .arg(QString::fromLatin1(kProteinTableFileName))
        .arg(fault.line)
        .arg(fromUtf8(fault.text), leftOut);
}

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
    setCaption(*lblValue, fromUtf8(lstFoodGroup->entry(lstFoodGroup->selectedIndex())));
    lblValue->hide();
    tableStep();
    const std::string held = recordFileBytes(m_ledger, m_records);
    Load_Data();
    // A record read anew from a file changed meanwhile is on show at once, and
    // its entries are not this run's steps.
    if (recordFileBytes(m_ledger, m_records) != held) {
        showLoadedFigures();
        m_edits->clear();
        emit recordsChanged();
    }
    lstFoodItem->show();
    cmdClear->show();
    cmdPrint->hide();
    setCaption(*lblSelect, QStringLiteral("Select Food Item"));
}

void frmVeltrano::tableStep()
{
    if (lblValue->text().isEmpty()) {
        return;
    }
    const std::int16_t bound = menuBound(LimitOn != kFalse, toUtf8(lblBalance->text()));
    auto menu = loadMenu(m_env.workFolder, m_env.shippedTableFolder, toUtf8(lblValue->text()), bound);
    if (!menu) {
        m_env.showMessage(fromUtf8(menu.error().text), dataFileError());
        return;
    }
    Fill_Menu(std::move(*menu));
}

void frmVeltrano::tellWholeItems()
{
    // Each row's tooltip tells the whole item, which the narrow list may cut,
    // from the four lists as they stand when it is shown.
    lstFoodItem->setToolTipSource([this](int row) {
        return itemAccount(lstFoodItem->entry(row), lstValue->entry(row), lstServing->entry(row), lstUnit->entry(row));
    });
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

    if (selection.fault) {
        m_env.showMessage(tableFaultMessage(*selection.fault, selection.badRecords), dataFileError());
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

bool frmVeltrano::Get_Value()
{
    const double perServing = Val(toUtf8(lblValue->text()));
    QString fault;
    if (AmountMode == 1 && ServingSize == 0) {
        fault =
            QStringLiteral("The serving size of %1 is 0, so a portion of it cannot be worked out. Nothing was added.")
                .arg(displayText(ItemName));
    } else {
        // A portion divides first, then multiplies.
        const double amount = AmountMode == 0 ? perServing * Multiplier : perServing / ServingSize * PortionSize;
        if (const auto value = ToInt16(amount)) {
            ItemValue = *value;
            m_ledger.TodayTotal += ItemValue;
        } else {
            fault = QStringLiteral("%1 grams is outside what one entry can hold (-32768 to 32767). Nothing was added.")
                        .arg(fromUtf8(NumberText(amount)));
        }
    }
    AmountMode = 0;
    setCaption(*lblValue, QString());
    if (!fault.isEmpty()) {
        m_env.showMessage(fault, dietRecordsUpdate());
        return false;
    }
    return true;
}

void frmVeltrano::cmdCalc_Click()
{
    if (isNewDay(m_ledger, m_env.today())) {
        New_Day();
    }
    DayList& today = m_records.Today;
    if (today.Count >= kTodayEntryLimit) {
        // A refused entry changes nothing: its grams are not counted either.
        AmountMode = 0;
        refuseOverLimit();
    } else {
        const bool valued = Get_Value();
        Get_Balance(m_ledger);
        if (valued) {
            // The new entry takes slot 0 as a step that can be taken back; the
            // step counts the grams Get_Value counted, so they are counted once.
            m_ledger.TodayTotal -= ItemValue;
            m_edits->push(EntryCommand::insert(m_ledger, m_records, 0, DietEntry{encodableText(ItemName), ItemValue},
                                               QStringLiteral("Add")));
        }
        Show_Totals();
        Save_Data();
        if (valued) emit recordsChanged();
    }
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

FindFoodWindow* frmVeltrano::findFoodWindow() const { return m_findFood; }

void frmVeltrano::openFindFood()
{
    if (m_findFood) {
        raiseAddition(*m_findFood);
        return;
    }
    // The foods a group click could list now, of every group: with the limit
    // on, those above the balance are shown but cannot be chosen.
    const std::int16_t listed = menuBound(false, {});
    auto table = loadFoods(m_env.workFolder, m_env.shippedTableFolder, listed);
    if (!table) {
        m_env.showMessage(fromUtf8(table.error().text), dataFileError());
        return;
    }
    std::optional<std::int16_t> bound;
    if (LimitOn != kFalse) bound = menuBound(true, toUtf8(lblBalance->text()));
    const int badRecords = table->badRecords;
    m_findFood = new FindFoodWindow(
        std::move(table->foods), bound, std::move(table->fault),
        [this, badRecords](const Fault& fault) {
            m_env.showMessage(tableFaultMessage(fault, badRecords), dataFileError());
        },
        this);
    connect(m_findFood, &FindFoodWindow::foodChosen, this, [this](const FoodRecord& food) {
        const std::vector<FoodRecord>& foods = m_findFood->foods();
        const auto chosen = std::find(foods.begin(), foods.end(), food);
        if (chosen != foods.end()) {
            chooseFood(food, itemListPosition(foods, static_cast<std::size_t>(chosen - foods.begin())));
        }
    });
    showAddition(*m_findFood);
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
                          dataFileError());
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
                          dataFileError());
        return;
    }
    lstFoodItem->setSelectedIndex(itemListPosition);
    lstFoodItem->scrollTo(lstFoodItem->model()->index(itemListPosition, 0));
    lstFoodItem_Click();
    activateWindow();
    cmdCalc->setFocus();
}

}  // namespace veltrano
