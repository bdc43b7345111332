// Budget entry, the averages history view and printing of the main window.

#include "mainwin/frm_veltrano.h"

#include <initializer_list>
#include <optional>

#include <QLabel>
#include <QPushButton>

#include "ledger/numbers.h"
#include "mainwin/budget_box.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/print_image.h"
#include "text/text.h"
#include "ui/twips.h"

namespace veltrano {

namespace {

// The average box: one line at its place in the window, or grown upward over
// the food lists to show all seven lines, its bottom edge staying at 5004.
constexpr int kAverageClosedTop = 4680;
constexpr int kAverageClosedHeight = 324;
constexpr int kAverageOpenTop = 3180;
constexpr int kAverageOpenHeight = 1824;

constexpr int kEnter = 13;

}  // namespace

void frmVeltrano::txtBudget_KeyPress(int keyAscii)
{
    if (keyAscii != kEnter) return;
    m_budgetEntered = true;
    Get_Budget();
    m_budgetEntered = false;
}

void frmVeltrano::txtBudget_LostFocus()
{
    // The leave that Enter's own move of the focus makes is the same entry.
    if (!m_budgetEntered) Get_Budget();
}

void frmVeltrano::Get_Budget()
{
    setCaption(*lblValue, QString());
    // The document takes the budget, or keeps the one in force, and saves.
    const bool accepted = m_day->Get_Budget(Val(toUtf8(txtBudget->text()))).has_value();
    // The box shows the budget in force, a new one as it was read ("99,5" is 99).
    txtBudget->setText(fromUtf8(NumberText(m_day->ledger().Budget)));
    // Enter with a budget taken moves on to Exit; a leave by Tab, Shift+Tab or
    // a click goes where the user sent it. A refused text keeps the user in
    // the box, which now shows the budget in force, so the next leave passes.
    if (!accepted) {
        txtBudget->setFocus();
    } else if (m_budgetEntered) {
        cmdExit->setFocus();
    }
    cmdClear_Click();
    lblValue->hide();
    lblFIV->hide();
}

void frmVeltrano::lblAverage_DblClick()
{
    const bool itemListInUse = lblSelect->text() != QStringLiteral("Select Food Group");
    if (twipsHeight(*lblAverage) == kAverageClosedHeight) {
        lstFoodGroup->hide();
        if (itemListInUse) lstFoodItem->hide();
        lblSelect->hide();
        setTwipsHeight(*lblAverage, kAverageOpenHeight);
        setTwipsTop(*lblAverage, kAverageOpenTop);
        setCaption(*lbl7DayOrWeek, QStringLiteral("7 Day Averages History"));
        setCaption(*lblHistory, QStringLiteral("(Double click value to close history)"));
    } else {
        lblSelect->show();
        lstFoodGroup->show();
        if (itemListInUse) lstFoodItem->show();
        setTwipsHeight(*lblAverage, kAverageClosedHeight);
        setTwipsTop(*lblAverage, kAverageClosedTop);
        setCaption(*lbl7DayOrWeek, QStringLiteral("Latest 7 Day Average"));
        setCaption(*lblHistory, QStringLiteral("(Double click value to see history)"));
    }
}

void frmVeltrano::closeHistoryView()
{
    if (twipsHeight(*lblAverage) != kAverageClosedHeight) lblAverage_DblClick();
}

void frmVeltrano::cmdPrint_Click()
{
    for (QWidget* control : std::initializer_list<QWidget*>{lblSelect, lblFIV, lstFoodGroup, lblValue, lblHistory,
                                                            cmdCalc, cmdClear, cmdPrint, cmdExit, cmd3Day, cmdLimit}) {
        control->hide();
    }
    const std::optional<QString> message = printMessage(m_env.printWindow(*this));
    // The Add and Clear buttons stay hidden: printing is offered only while
    // no item list is on show, and then both are hidden anyway.
    for (QWidget* control : std::initializer_list<QWidget*>{lblSelect, lblFIV, lstFoodGroup, lblValue, lblHistory,
                                                            cmdPrint, cmdExit, cmd3Day, cmdLimit}) {
        control->show();
    }
    if (message) m_env.showMessage(*message, kMainTitle);
}

}  // namespace veltrano
