/*
 * A single-selection list view over byte entries, which are decoded only when the view asks to
 * show them. Changes go through ListBox to its model, which announces them to the view. Two flags
 * decide when Click is raised: m_programChange silences selection changes made by code, and
 * m_mouseDown leaves mouse clicks to the view's clicked() signal, so a keyboard change raises
 * Click from selectionChanged(). The current entry is kept equal to the selected one while the
 * list has focus, and to none otherwise.
 */
#include "ui/list_box.h"

#include <algorithm>
#include <utility>

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QScopedValueRollback>

#include "text/display_text.h"
#include "ui/focus.h"

namespace veltrano {

// The entries of a list box, kept as the bytes they were given.
class ByteListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A list is flat: entries have no children, so only the invalid root parent has rows.
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        if (role == Qt::DisplayRole) return displayText(m_entries[static_cast<std::size_t>(index.row())]);
        // The sources are asked anew each time with the row as it is now. After removeFirst(2) the
        // former row 5 is asked for as row 3, so a source must follow such shifts itself.
        if (role == Qt::ToolTipRole && m_toolTip) return m_toolTip(index.row());
        if (role == Qt::AccessibleDescriptionRole && m_description) return m_description(index.row());
        return {};
    }

    const TextList& entries() const { return m_entries; }

    // Overwrites entries from row 0 and never shrinks the list. Writing 5 entries over 3 announces
    // rows 3 to 4 as inserted and 0 to 2 as changed; writing 3 over 5 changes rows 0 to 2 and
    // leaves the last two standing.
    void writeFromStart(TextList entries)
    {
        const std::size_t before = m_entries.size();
        const std::size_t replaced = std::min(entries.size(), before);
        const std::size_t after = std::max(entries.size(), before);
        // The insertion must be announced before the entries change and closed after it, or the
        // view's row count and the model's would disagree.
        if (after > before) beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
        veltrano::writeFromStart(m_entries, std::move(entries));
        if (after > before) endInsertRows();
        if (replaced > 0) emit dataChanged(index(0), index(static_cast<int>(replaced) - 1), {Qt::DisplayRole});
    }

    void removeFirst(std::size_t n)
    {
        // Clamped so that the announced rows exist; an empty range must not be announced at all,
        // hence the return on 0.
        n = std::min(n, m_entries.size());
        if (n == 0) return;
        beginRemoveRows({}, 0, static_cast<int>(n) - 1);
        veltrano::removeFirst(m_entries, n);
        endRemoveRows();
    }

    void setToolTipSource(std::function<QString(int)> source) { m_toolTip = std::move(source); }
    void setDescriptionSource(std::function<QString(int)> source) { m_description = std::move(source); }

private:
    TextList m_entries;
    std::function<QString(int)> m_toolTip;
    std::function<QString(int)> m_description;
};

ListBox::ListBox(QWidget* parent) : QListView(parent), m_model(new ByteListModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Joins signal to signal; the index that clicked() carries is dropped, so receivers ask
    // selectedIndex().
    connect(this, &QAbstractItemView::clicked, this, &ListBox::Click);
}

ListBox::~ListBox() = default;

int ListBox::count() const { return m_model->rowCount(); }

std::string_view ListBox::entry(int position) const
{
    const TextList& entries = m_model->entries();
    // A position out of range gives an empty view, which a caller cannot tell from an empty entry.
    return position >= 0 && static_cast<std::size_t>(position) < entries.size()
               ? entries[static_cast<std::size_t>(position)]
               : std::string_view();
}

void ListBox::writeFromStart(TextList entries)
{
    // The guard puts back the earlier value, not plain false, so nested program changes stay
    // silent until the outermost one ends.
    const QScopedValueRollback guard(m_programChange, true);
    m_model->writeFromStart(std::move(entries));
    scrollToTop();
}

void ListBox::setToolTipSource(std::function<QString(int row)> source) { m_model->setToolTipSource(std::move(source)); }

void ListBox::setDescriptionSource(std::function<QString(int row)> source)
{
    m_model->setDescriptionSource(std::move(source));
}

void ListBox::removeFirst(int n)
{
    // A negative n would become a huge count in the cast below and empty the list.
    if (n <= 0) return;
    const QScopedValueRollback guard(m_programChange, true);
    // A removed entry is chosen no more; the view would choose the next one.
    if (selectedIndex() < n) selectionModel()->clear();
    m_model->removeFirst(static_cast<std::size_t>(n));
}

int ListBox::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::setSelectedIndex(int position)
{
    const QScopedValueRollback guard(m_programChange, true);
    // Any position outside the list, such as -1, means no selection.
    if (position < 0 || position >= count()) {
        selectionModel()->clearSelection();
    } else {
        selectionModel()->select(m_model->index(position), QItemSelectionModel::ClearAndSelect);
    }
    followFocus();
}

void ListBox::followFocus()
{
    const int chosen = selectedIndex();
    const QModelIndex current = hasFocus() && chosen >= 0 ? m_model->index(chosen) : QModelIndex();
    // NoUpdate moves the current entry without touching the selection, so this raises no Click.
    if (current != currentIndex()) selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Runs after the view's own handler, so a current entry that handler may have picked gives way
    // to the selected one, or to none.
    followFocus();
    if (movesBetweenControls(*event)) emit GotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    // A click whose release went elsewhere (a message box came up) is over.
    m_mouseDown = false;
    QListView::focusOutEvent(event);
    followFocus();
    if (movesBetweenControls(*event)) emit LostFocus();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    m_mouseDown = true;
    QListView::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click arrives here and not in mousePressEvent, so the flag must
    // be set again.
    m_mouseDown = true;
    QListView::mouseDoubleClickEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The view raises clicked() here, which is the mouse's Click.
    QListView::mouseReleaseEvent(event);
    // Cleared only after the view's handler, so that a selection change during it does not raise a
    // second Click.
    m_mouseDown = false;
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // A change by the keyboard: the mouse raises Click when its click ends.
    if (!m_programChange && !m_mouseDown && !selected.isEmpty()) emit Click();
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // From no entry, End goes to the last one and every other key to the first.
    if (!currentIndex().isValid() && count() > 0) return m_model->index(action == MoveEnd ? count() - 1 : 0);
    // An empty list also ends up here, since it has no row to start from.
    return QListView::moveCursor(action, modifiers);
}

}  // namespace veltrano
