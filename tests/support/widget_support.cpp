#include "widget_support.h"

#include <optional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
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
    // childAt gives the innermost visible child at that point, which may be a part of `widget`, or
    // null where there is none; isAncestorOf is false for null.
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
    // Each event uses the place found before the first click, so the second press lands on the
    // same point even if the first changes the list.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, *at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, *at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, *at);
    return true;
}

void answerQuestion(QKeyCombination key, QString* asked, QStringList* buttons)
{
    QTimer::singleShot(0, [key, asked, buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) qFatal("no question box is on show");
        if (asked) *asked = box->text();
        if (buttons) {
            for (const QAbstractButton* button : box->buttons()) buttons->append(button->text());
        }
        QApplication::setActiveWindow(box);
        if (!QTest::qWaitForWindowActive(box)) qFatal("the question box does not become active");
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        // An access key presses its button a moment later, as a click would.
        if (!QTest::qWaitFor([box] { return !box->isVisible(); })) box->done(0);
    });
}

}  // namespace veltrano::test
