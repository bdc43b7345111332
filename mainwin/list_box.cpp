/*
 * Keeps a list of raw byte strings in a Qt model and tells a choice made by the user from one made
 * by code. ByteListModel holds the bytes and makes display text of them when the view asks, so
 * entry() gives back what was stored. The methods that change the list or the choice set
 * m_programChange while they work. selectionChanged reads that flag together with m_mouseDown and
 * raises Click for the keyboard, while a mouse click reaches Click through the view's clicked
 * signal on release.
 */
#include "mainwin/list_box.h"

#include <algorithm>
#include <vector>

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QScopedValueRollback>

#include "report/display_text.h"

namespace veltrano {

// The entries of a list box, kept as the bytes they were given.
class ByteListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list has rows under the invalid root index and none under an entry.
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        return DisplayText(m_entries[static_cast<std::size_t>(index.row())]);
    }

    const std::vector<std::string>& entries() const { return m_entries; }

    // With three entries, positions 0 to 2 replace, 3 appends, and 4 or more changes nothing.
    void setEntry(std::size_t position, std::string bytes)
    {
        if (position < m_entries.size()) {
            m_entries[position] = std::move(bytes);
            const QModelIndex changed = index(static_cast<int>(position));
            emit dataChanged(changed, changed, {Qt::DisplayRole});
        } else if (position == m_entries.size()) {
            const int row = static_cast<int>(position);
            // The view must hear of the new row before the vector grows; Qt's models require the
            // change to stand between the begin and end calls.
            beginInsertRows({}, row, row);
            m_entries.push_back(std::move(bytes));
            endInsertRows();
        }
    }

    void writeFromStart(std::vector<std::string> entries)
    {
        if (m_entries.empty() && !entries.empty()) {
            // Filling an emptied list: take the entries whole.
            beginInsertRows({}, 0, static_cast<int>(entries.size()) - 1);
            m_entries = std::move(entries);
            endInsertRows();
            return;
        }
        // Of two held and five given entries, rows 0 and 1 are replaced and rows 2 to 4 inserted.
        // Of five held and three given, rows 3 and 4 keep their text. The view gets one notice for
        // each of the two steps, not one for each entry.
        const std::size_t replaced = std::min(entries.size(), m_entries.size());
        std::move(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(replaced), m_entries.begin());
        if (replaced > 0) emit dataChanged(index(0), index(static_cast<int>(replaced) - 1), {Qt::DisplayRole});
        if (entries.size() > replaced) {
            beginInsertRows({}, static_cast<int>(m_entries.size()), static_cast<int>(entries.size()) - 1);
            m_entries.insert(m_entries.end(),
                             std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(replaced)),
                             std::make_move_iterator(entries.end()));
            endInsertRows();
        }
    }

    void removeFirst(std::size_t n)
    {
        n = std::min(n, m_entries.size());
        // Without this the last row below would be 0 - 1 = -1, which is no valid range to remove.
        if (n == 0) return;
        beginRemoveRows({}, 0, static_cast<int>(n) - 1);
        m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(n));
        endRemoveRows();
    }

private:
    std::vector<std::string> m_entries;
};

namespace {

// Focus that moves with a window switch or a popup is no move between controls.
bool MovesBetweenControls(const QFocusEvent& event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), m_model(new ByteListModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // clicked also comes for the entry already chosen, where the selection does not change and
    // selectionChanged stays silent.
    connect(this, &QAbstractItemView::clicked, this, &ListBox::Click);
}

ListBox::~ListBox() = default;

int ListBox::count() const { return m_model->rowCount(); }

// A position out of range gives an empty string that lives as long as the program. A reference to
// a real entry lasts only until the list changes.
const std::string& ListBox::entry(int position) const
{
    static const std::string kNone;
    const auto& entries = m_model->entries();
    return position >= 0 && static_cast<std::size_t>(position) < entries.size()
               ? entries[static_cast<std::size_t>(position)]
               : kNone;
}

void ListBox::setEntry(int position, std::string bytes)
{
    if (position < 0) return;
    // The guard puts the former value back on leaving, not plain false, so a call made within
    // another program change does not end it early.
    const QScopedValueRollback guard(m_programChange, true);
    m_model->setEntry(static_cast<std::size_t>(position), std::move(bytes));
}

void ListBox::writeFromStart(std::vector<std::string> entries)
{
    const QScopedValueRollback guard(m_programChange, true);
    m_model->writeFromStart(std::move(entries));
}

// A choice further down stays with its entry: with position 5 chosen and n = 2, it is at position
// 3 afterwards.
void ListBox::removeFirst(int n)
{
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
    if (position < 0 || position >= count()) {
        // This drops the choice but leaves the view's current index, unlike clear() in
        // removeFirst.
        selectionModel()->clearSelection();
    } else {
        selectionModel()->setCurrentIndex(m_model->index(position), QItemSelectionModel::ClearAndSelect);
    }
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Sent after the view has handled the event, so a slot finds the list in its finished state.
    if (MovesBetweenControls(*event)) emit GotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    // A click whose release went elsewhere (a message box came up) is over.
    m_mouseDown = false;
    QListView::focusOutEvent(event);
    if (MovesBetweenControls(*event)) emit LostFocus();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Set before the view handles the press, because the selection changes in there and would pass
    // for a choice by the keyboard.
    m_mouseDown = true;
    QListView::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of a second press, so the flag has to be set here too.
    m_mouseDown = true;
    QListView::mouseDoubleClickEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The view raises clicked() here, which is the mouse's Click.
    QListView::mouseReleaseEvent(event);
    // Cleared last, so a selection change during the release still counts as the mouse's and Click
    // is not raised twice.
    m_mouseDown = false;
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // A change by the keyboard: the mouse raises Click when its click ends.
    if (!m_programChange && !m_mouseDown && !selected.isEmpty()) emit Click();
}

}  // namespace veltrano
