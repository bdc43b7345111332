#include "mainwin/budget_box.h"

#include <QKeyEvent>

#include "ui/focus.h"

namespace veltrano {

namespace {

constexpr int kEnterAscii = 13;

}  // namespace

bool BudgetBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !isModified()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The budget shown was entered (setText clears isModified): the keys
        // pass to the window, past the line edit's claim on them.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return QWidget::event(event);
    }
    return QLineEdit::event(event);
}

void BudgetBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit KeyPress(kEnterAscii);
    QLineEdit::keyPressEvent(event);
}

void BudgetBox::focusOutEvent(QFocusEvent* event)
{
    if (movesBetweenControls(*event)) {
        emit LostFocus();
        if (hasFocus()) return;
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace veltrano
