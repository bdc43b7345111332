#include "widget_support.h"

#include <optional>

#include <QAbstractItemView>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

namespace veltrano::test {

QStringList rowTexts(const QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c) cells << list.topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8) list.append(QString::fromUtf8(text));
    return list;
}

QStringList entriesOf(const ListBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i) entries.append(QString::fromUtf8(list.entry(i)));
    return entries;
}

bool reachable(QWidget& widget, QPoint at)
{
    if (!widget.isVisible()) return false;
    QWidget* window = widget.window();
    QWidget* top = window->childAt(widget.mapTo(window, at));
    return top == &widget || widget.isAncestorOf(top);
}

namespace {

// Where the user sees row `row` of `list`, scrolled into view, with the focus
// in the list; nothing when there is no such row or it is hidden or covered.
std::optional<QPoint> rowPlace(QAbstractItemView& list, int row)
{
    QWidget& viewport = *list.viewport();
    if (row < 0 || row >= list.model()->rowCount() || !viewport.isVisible()) {
        return std::nullopt;
    }
    list.setFocus(Qt::MouseFocusReason);
    const QModelIndex index = list.model()->index(row, 0);
    list.scrollTo(index);
    // A row as wide as the widest name reaches past the viewport's right edge;
    // the user clicks the part of it that shows.
    const QPoint at = (list.visualRect(index) & viewport.rect()).center();
    if (!reachable(viewport, at)) return std::nullopt;
    return at;
}

}  // namespace

bool clickRow(QAbstractItemView& list, int row)
{
    const std::optional<QPoint> at = rowPlace(list, row);
    if (at) QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, *at);
    return at.has_value();
}

bool doubleClickRow(QAbstractItemView& list, int row)
{
    const std::optional<QPoint> at = rowPlace(list, row);
    if (!at) return false;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, *at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, *at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, *at);
    return true;
}

}  // namespace veltrano::test
