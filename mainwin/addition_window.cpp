#include "mainwin/addition_window.h"

#include <QAction>
#include <QKeySequence>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <array>

namespace veltrano {

namespace {

// Where a window whose frame has `size` goes, wholly within `room`: against
// one side of the frame `owner`, moved in to lie within the room, on the side
// where it then covers least of the owner (right, left, below, above, among
// equals). Where the screen has room, it covers none of it.
QRect placeBeside(const QRect& owner, QSize size, const QRect& room)
{
    const auto within = [&room](QRect place) {
        place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
        return place;
    };
    const std::array<QPoint, 4> corners{{
        {owner.right() + 1, owner.top()},
        {owner.left() - size.width(), owner.top()},
        {owner.left(), owner.bottom() + 1},
        {owner.left(), owner.top() - size.height()},
    }};
    QRect best;
    long long bestOverlap = -1;
    for (const QPoint& corner : corners) {
        const QRect place = within(QRect(corner, size));
        const QRect shared = place.intersected(owner);
        const long long overlap = shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = place;
            bestOverlap = overlap;
        }
    }
    return best;
}

}  // namespace

void closeOnEscape(QWidget& window)
{
    QObject::connect(new QShortcut(QKeySequence::Cancel, &window), &QShortcut::activated, &window, &QWidget::close);
}

void showBeside(QWidget& window, const QWidget& owner, const QList<QAction*>& keys)
{
    window.setWindowFlag(Qt::Window);
    window.setAttribute(Qt::WA_DeleteOnClose);
    // The owner's keys work there too, as they do in the owner.
    for (QAction* action : keys) {
        if (!action->shortcuts().isEmpty()) window.addAction(action);
    }
    // A window its code gave no size takes the size its layout asks for.
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
    // Its frame is not known before it shows: the owner's stands in.
    const QRect inner = owner.geometry();
    const QRect outer = owner.frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QScreen* shown = owner.screen();
    if (!shown) {
        window.show();
        return;
    }
    const QRect room = shown->availableGeometry();
    // No larger than the screen, so that all of it, buttons too, can be seen.
    const QSize most = room.size().shrunkBy(frame);
    window.resize(window.size().boundedTo(most).expandedTo(window.minimumSize()));
    window.move(placeBeside(outer, window.frameSize().grownBy(frame), room).topLeft());
    window.show();
    window.activateWindow();
}

void raiseAddition(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

}  // namespace veltrano
