#pragma once

class QWidget;

namespace veltrano {

// What every window of the additions shares, so that a user learns them once.

// Escape closes `window`, wherever its focus is. Each addition calls it as it
// is built.
void closeOnEscape(QWidget& window);

// Shows `window` as one of `owner`'s own windows: modeless over it, closed
// with it, gone when it closes; placed over `owner`, where the eye already is,
// and kept on the screen.
void showOver(QWidget& window, const QWidget& owner);

// Brings an open window back, from the task bar as well, at the size it had.
void raiseAddition(QWidget& window);

}  // namespace veltrano
