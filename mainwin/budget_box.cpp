#include "mainwin/budget_box.h"

#include <QKeyEvent>

#include "ui/focus.h"

namespace veltrano {

namespace {

constexpr int kEnterAscii = 13;

}  // namespace

bool BudgetBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The undo and redo keys are the box's own, with or without typing
        // left to undo: they never reach the window's Undo and Redo, which
        // would take back a step on today's entries unseen. Ctrl+Y is the
        // window's second key for Redo.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->accept();
            return true;
        }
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
