#pragma once

#include <QList>

class QAction;
class QString;
class QWidget;

namespace veltrano {

// What every window of the additions shares, so that a user learns them once.

// Escape closes `window`, wherever its focus is. Each addition calls it as it
// is built.
void closeOnEscape(QWidget& window);

// Alt and a letter in a text field of `window` never types the letter: it is
// an access key, and one whose control is disabled does nothing.
void keepAccessKeysFromTyping(QWidget& window);

// Shows `window` as one of `owner`'s own windows: modeless beside it, closed
// with it, gone when it closes; wholly on the screen, no larger than it; with
// the shortcuts of `keys` working there as they do in the owner; its text
// fields keepAccessKeysFromTyping.
void showBeside(QWidget& window, const QWidget& owner, const QList<QAction*>& keys);

// Brings an open window back, from the task bar as well, at the size it had.
void raiseAddition(QWidget& window);

// Asks, in a modal box over `window` under `title`, whether to delete what
// `question` names: "Delete" (Alt+D) deletes, "Cancel", Escape and Enter keep
// it, since a deletion cannot be taken back. True when the user chose Delete.
bool askToDelete(QWidget& window, const QString& question, const QString& title);

}  // namespace veltrano
