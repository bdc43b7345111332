#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "ui/list_box.h"

class QAbstractItemView;
class QTreeWidget;
class QWidget;

namespace veltrano::test {

// Texts of UTF-8 literals, for comparing with what a list shows.
QStringList texts(std::initializer_list<const char*> utf8);

// The entries of `list`, first to last.
QStringList entriesOf(const ListBox& list);

// The rows of `list`, top to bottom, each its cells joined by '|'.
QStringList rowTexts(const QTreeWidget& list);

// Whether a mouse click at `at` in `widget` reaches it: it shows, and nothing
// of its window covers it there.
bool reachable(QWidget& widget, QPoint at);

// Clicks row `row` of `list` with the mouse where the user sees it; the list
// takes the focus first, as the press gives it, since the focus may change
// its height. False, with no click, when there is no such row or the list is
// hidden or covered there.
[[nodiscard]] bool clickRow(QAbstractItemView& list, int row);

// The same click followed by a double-click as the system delivers it: the
// second press as a double-click, and its release.
[[nodiscard]] bool doubleClickRow(QAbstractItemView& list, int row);

// Answers the next modal message box to show with `key`, as the user would
// press it there (the box made active first, for an access key to work);
// `asked` gets its text and `buttons` its buttons' texts. A box that the key
// does not close is closed by the program, so that the test goes on.
void answerQuestion(QKeyCombination key, QString* asked = nullptr, QStringList* buttons = nullptr);

}  // namespace veltrano::test
