#include "widget_support.h"

#include <QTest>
#include <QWidget>

namespace veltrano::test {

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

bool clickRow(ListBox& list, int row)
{
    QWidget& viewport = *list.viewport();
    if (row < 0 || row >= list.count() || !reachable(viewport, viewport.rect().center())) return false;
    list.setFocus(Qt::MouseFocusReason);
    const QModelIndex index = list.model()->index(row, 0);
    list.scrollTo(index);
    const QPoint at = list.visualRect(index).center();
    if (!reachable(viewport, at)) return false;
    QTest::mouseClick(&viewport, Qt::LeftButton, {}, at);
    return true;
}

}  // namespace veltrano::test
