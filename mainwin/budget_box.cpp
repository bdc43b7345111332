#include "mainwin/budget_box.h"

#include <QKeyEvent>

#include "ui/focus.h"

namespace veltrano {

namespace {

constexpr int kEnterAscii = 13;

}  // namespace

void BudgetBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit KeyPress(kEnterAscii);
    QLineEdit::keyPressEvent(event);
}

void BudgetBox::focusOutEvent(QFocusEvent* event)
{
    if (MovesBetweenControls(*event)) {
        emit LostFocus();
        if (hasFocus()) return;
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace veltrano
