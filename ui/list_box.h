#pragma once

#include <functional>
#include <string_view>

#include <QListView>
#include <QStringList>

#include "table/text_list.h"

namespace veltrano {

class ByteListModel;

// A one-column list box whose entries are byte strings, shown as displayText
// gives them; a row's tooltip is its entry's tip, when one is set. Every fill
// shows the list from its first entry. With no entry chosen the list has no
// current entry either, so that the first Down chooses the first entry and a
// screen reader hears of no focused row. Click is raised when the user chooses an entry by mouse or
// keyboard (also a click on the entry already chosen), never when the list
// merely gains the focus or the program changes it. GotFocus and LostFocus
// follow the focus between controls; a switch to another window or a popup
// raises neither.
class ListBox final : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;
    Q_DISABLE_COPY_MOVE(ListBox)

    int count() const;
    // The entry at `position`, valid until the list changes; empty text for a
    // position outside the list.
    std::string_view entry(int position) const;
    // Writes `entries` at positions 0, 1, ... in one step; entries beyond them
    // keep their text.
    void writeFromStart(TextList entries);
    // Where a row's tooltip comes from: asked for the row when the tooltip is
    // shown, so that filling a long list makes none of them.
    void setToolTipSource(std::function<QString(int row)> source);
    // Where a row's accessible description comes from, asked for in the same way.
    void setDescriptionSource(std::function<QString(int row)> source);
    // Removes the first `n` entries, as n removals of entry 0 would.
    void removeFirst(int n);
    // The chosen position, -1 when none.
    int selectedIndex() const;
    // Chooses a position (-1: none) without raising Click.
    void setSelectedIndex(int position);

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // The current entry is the chosen one while the list has the focus, and
    // none otherwise.
    void followFocus();

    ByteListModel* m_model;
    bool m_mouseDown = false;      // a click in progress raises Click when it ends
    bool m_programChange = false;  // the program, not the user, changes the list
};

}  // namespace veltrano
