#include "mainwin/calendar_cells.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QTableView>
#include <map>
#include <utility>

namespace veltrano {

namespace {

const auto kNamesObject = QStringLiteral("calendarCellNames");

// What a calendar's days are told with, a child of the calendar.
class CellNames final : public QObject {
public:
    CellNames(QCalendarWidget& calendar, std::function<QString(QDate)> toldOf)
        : QObject(&calendar), m_toldOf(std::move(toldOf))
    {
        setObjectName(kNamesObject);
    }
    QString toldOf(QDate date) const { return m_toldOf ? m_toldOf(date) : QString(); }

private:
    std::function<QString(QDate)> m_toldOf;
};

QCalendarWidget* calendarOf(const QTableView& view) { return qobject_cast<QCalendarWidget*>(view.parent()); }

// What `calendar` tells its days with, when nameCalendarCells was called for it.
const CellNames* cellNamesOf(const QCalendarWidget& calendar)
{
    return static_cast<const CellNames*>(calendar.findChild<const QObject*>(kNamesObject, Qt::FindDirectChildrenOnly));
}

// The date a cell of the calendar's grid shows, or none for the weekday names and
// the week numbers. The grid runs day by day, row by row, from some days before the
// month shown: the first cell reading "1" is the month's first day. A cell that
// does not read the day so found is left as Qt reads it.
QDate dateOfCell(const QCalendarWidget& calendar, const QAbstractItemModel& model, int row, int column)
{
    const int firstRow = calendar.horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = calendar.verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (row < firstRow || column < firstColumn) return {};
    for (int first = firstRow * model.columnCount(); first < model.rowCount() * model.columnCount(); ++first) {
        const int firstDayRow = first / model.columnCount();
        const int firstDayColumn = first % model.columnCount();
        if (firstDayColumn < firstColumn || model.index(firstDayRow, firstDayColumn).data().toString() != u"1")
            continue;
        const QDate date = QDate(calendar.yearShown(), calendar.monthShown(), 1)
                               .addDays(7 * (row - firstDayRow) + (column - firstDayColumn));
        return model.index(row, column).data().toString() == QString::number(date.day()) ? date : QDate();
    }
    return {};
}

// One cell of the calendar's grid, read by its date; or, at row or column -1, one of
// the grid's own headers, which the calendar keeps hidden and which read as nothing.
class CalendarCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CalendarCell(QTableView& view, int row, int column) : m_view(&view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        return m_view && m_view->model() && m_row >= -1 && m_column >= -1 && m_row < m_view->model()->rowCount() &&
               m_column < m_view->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override
    {
        if (m_row < 0) return QAccessible::ColumnHeader;
        return m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || role() != QAccessible::Cell) return {};
        const QModelIndex index = modelIndex();
        if (kind == QAccessible::Description) return index.data(Qt::ToolTipRole).toString();
        if (kind != QAccessible::Name) return {};
        const QString shown = index.data().toString();
        const QCalendarWidget* calendar = calendarOf(*m_view);
        if (!calendar) return shown;
        const QDate date = dateOfCell(*calendar, *m_view->model(), m_row, m_column);
        if (date.isValid()) {
            const CellNames* names = cellNamesOf(*calendar);
            const QString told = names ? names->toldOf(date) : QString();
            return QLocale::c().toString(date, QStringLiteral("dddd d MMMM yyyy")) + told;
        }
        const bool weekdayNames = calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
        const bool weekNumber = calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader &&
                                m_column == 0 && !(weekdayNames && m_row == 0) && !shown.isEmpty();
        return weekNumber ? QStringLiteral("Week %1").arg(shown) : shown;
    }

    QRect rect() const override
    {
        if (!isValid() || role() != QAccessible::Cell) return {};
        const QRect cell = m_view->visualRect(modelIndex());
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) return state;
        if (role() != QAccessible::Cell) {
            state.invisible = true;
            return state;
        }
        const QModelIndex index = modelIndex();
        const QRect shown = m_view->viewport()->rect();
        if (!m_view->isVisible() || !shown.intersects(m_view->visualRect(index))) state.invisible = true;
        const Qt::ItemFlags flags = index.flags();
        if (!(flags & Qt::ItemIsEnabled)) state.disabled = true;
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
        }
        if (m_view->hasFocus() && m_view->currentIndex() == index) state.focused = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        return kind == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && role() == QAccessible::Cell && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(modelIndex());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QModelIndex modelIndex() const { return m_view->model()->index(m_row, m_column); }

    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The calendar's grid as a table of those cells. Its children are counted as a
// table view counts them in the focus and selection events it raises: row by row,
// a header row and a header column first (the grid's own headers, hidden: the
// weekday names are the model's first row and the week numbers its first column).
class CalendarTable final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CalendarTable(QTableView& view) : QAccessibleWidget(&view, QAccessible::Table) {}
    ~CalendarTable() override
    {
        for (const auto& [place, id] : m_cells) QAccessible::deleteAccessibleInterface(id);
    }
    Q_DISABLE_COPY_MOVE(CalendarTable)

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        return placeAt(index / (columnCount() + 1) - 1, index % (columnCount() + 1) - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->parent() != this) return -1;
        const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        return cell ? (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = view().viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view().indexAt(point);
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0) return nullptr;
        return placeAt(row, column);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return view().model() ? view().model()->columnCount() : 0; }
    int rowCount() const override { return view().model() ? view().model()->rowCount() : 0; }
    int selectedCellCount() const override { return static_cast<int>(selectedIndexes().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes()) cells.append(cellAt(index.row(), index.column()));
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // A day is chosen by the calendar's own keys and clicks, never a whole row or column.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells are places in the grid and read the model anew each time: nothing to drop.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The cell at a place of the grid, -1 for its hidden headers, made once.
    QAccessibleInterface* placeAt(int row, int column) const
    {
        if (row < -1 || column < -1 || row >= rowCount() || column >= columnCount()) return nullptr;
        const auto place = std::pair{row, column};
        if (const auto known = m_cells.find(place); known != m_cells.end())
            return QAccessible::accessibleInterface(known->second);
        auto* cell = new CalendarCell(view(), row, column);
        m_cells.emplace(place, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    QTableView& view() const { return *static_cast<QTableView*>(widget()); }
    QModelIndexList selectedIndexes() const
    {
        return view().selectionModel() ? view().selectionModel()->selectedIndexes() : QModelIndexList();
    }

    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

QAccessibleInterface* calendarGridInterface(const QString&, QObject* object)
{
    // Only the grid of a calendar given names: any other calendar stays as Qt reads it.
    auto* view = qobject_cast<QTableView*>(object);
    const QCalendarWidget* calendar = view ? calendarOf(*view) : nullptr;
    if (!calendar || view->objectName() != u"qt_calendar_calendarview" || !cellNamesOf(*calendar)) return nullptr;
    return new CalendarTable(*view);
}

}  // namespace

void nameCalendarCells(QCalendarWidget& calendar, std::function<QString(QDate)> toldOf)
{
    static const bool installed = [] {
        QAccessible::installFactory(calendarGridInterface);
        return true;
    }();
    static_cast<void>(installed);
    new CellNames(calendar, std::move(toldOf));
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view) return;
    // An interface Qt made for the grid before it was given names is dropped for one of ours.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    if (grid && !dynamic_cast<CalendarTable*>(grid)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(grid));
        QAccessible::queryAccessibleInterface(view);
    }
}

}  // namespace veltrano
