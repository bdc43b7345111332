#pragma once

#include <QLineEdit>

namespace veltrano {

// The budget box: a one-line text box that raises KeyPress(13) when Enter is
// pressed in it, before it takes the key itself, and LostFocus when the focus
// moves from it to another control of the window; a switch to another window
// or a popup (a message box) raises neither. When the LostFocus handler gives
// the focus back, the box has had its focus-in already and hears nothing of
// the leave: it keeps its selection and does not finish editing. Its undo and
// redo keys are its own: with no typing left to undo or redo they do nothing.
class BudgetBox final : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void KeyPress(int keyAscii);
    void LostFocus();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace veltrano
