#include "mainwin/addition_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>

namespace veltrano {

namespace {

// Where a window whose frame has `size` goes, wholly within `room`, beside the
// frame `owner`: against the side with room for all of it (right, left, below,
// above, among equals); where no side has, against the side with room for the
// most of it, shrunk to that room but not below `least`. Only where no side
// has room even for `least` does it lie over the owner, moved in to lie
// within the room, on the side where it then covers least of the owner.
QRect placeBeside(const QRect& owner, QSize size, QSize least, const QRect& room)
{
    const auto within = [&room](QRect place) {
        place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
        return place;
    };
    // Each side's room, and where a window of a size goes against it.
    struct Side {
        QRect room;
        QPoint (*corner)(const QRect& owner, QSize size);
    };
    const std::array<Side, 4> sides{{
        {QRect(QPoint(owner.right() + 1, room.top()), room.bottomRight()),
         [](const QRect& o, QSize) { return QPoint(o.right() + 1, o.top()); }},
        {QRect(room.topLeft(), QPoint(owner.left() - 1, room.bottom())),
         [](const QRect& o, QSize s) { return QPoint(o.left() - s.width(), o.top()); }},
        {QRect(QPoint(room.left(), owner.bottom() + 1), room.bottomRight()),
         [](const QRect& o, QSize) { return QPoint(o.left(), o.bottom() + 1); }},
        {QRect(room.topLeft(), QPoint(room.right(), owner.top() - 1)),
         [](const QRect& o, QSize s) { return QPoint(o.left(), o.top() - s.height()); }},
    }};
    QRect best;
    long long bestArea = -1;
    for (const Side& side : sides) {
        const QSize fitted = size.boundedTo(side.room.size());
        if (side.room.isEmpty() || fitted.width() < least.width() || fitted.height() < least.height()) continue;
        const long long area = static_cast<long long>(fitted.width()) * fitted.height();
        if (area <= bestArea) continue;
        QRect place(side.corner(owner, fitted), fitted);
        place.moveLeft(std::clamp(place.left(), side.room.left(), side.room.right() + 1 - fitted.width()));
        place.moveTop(std::clamp(place.top(), side.room.top(), side.room.bottom() + 1 - fitted.height()));
        best = place;
        bestArea = area;
    }
    if (bestArea >= 0) return best;
    long long bestOverlap = -1;
    for (const Side& side : sides) {
        const QRect place = within(QRect(side.corner(owner, size), size));
        const QRect shared = place.intersected(owner);
        const long long overlap = shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = place;
            bestOverlap = overlap;
        }
    }
    return best;
}

long long sharedArea(const QRect& a, const QRect& b)
{
    const QRect shared = a.intersected(b);
    return shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
}

// Where a window whose frame has `size` goes, wholly within `room`, beside
// the frame `owner` as placeBeside has it, and clear of the frames `open` of
// the other windows open beside it: the place nearest the owner, against a
// side of the owner or of one of them or in a corner of the room, that
// covers neither the owner nor any of them. Where none has room, the place
// clear of the owner that covers the others least.
QRect placeClear(const QRect& owner, QSize size, QSize least, const QRect& room, const QList<QRect>& open)
{
    const QRect beside = placeBeside(owner, size, least, room);
    const auto clear = [&](const QRect& place) {
        if (!room.contains(place) || place.intersects(owner)) return false;
        return std::none_of(open.begin(), open.end(), [&place](const QRect& other) { return place.intersects(other); });
    };
    if (clear(beside)) return beside;
    const QSize fitted = size.boundedTo(room.size());
    const auto within = [&](QPoint corner) {
        corner.setX(std::clamp(corner.x(), room.left(), room.right() + 1 - fitted.width()));
        corner.setY(std::clamp(corner.y(), room.top(), room.bottom() + 1 - fitted.height()));
        return QRect(corner, fitted);
    };
    // Against each side of each frame, at its two ends.
    QList<QRect> frames = open;
    frames.prepend(owner);
    QList<QRect> places;
    for (const QRect& frame : frames) {
        for (int top : {frame.top(), frame.bottom() + 1 - fitted.height()}) {
            places << within({frame.right() + 1, top}) << within({frame.left() - fitted.width(), top});
        }
        for (int left : {frame.left(), frame.right() + 1 - fitted.width()}) {
            places << within({left, frame.bottom() + 1}) << within({left, frame.top() - fitted.height()});
        }
    }
    places << within(room.topLeft()) << within(room.topRight()) << within(room.bottomLeft())
           << within(room.bottomRight());
    const auto distance = [&owner](const QRect& place) {
        const QPoint apart = place.center() - owner.center();
        return static_cast<long long>(apart.x()) * apart.x() + static_cast<long long>(apart.y()) * apart.y();
    };
    std::optional<QRect> best;
    for (const QRect& place : places) {
        if (clear(place) && (!best || distance(place) < distance(*best))) best = place;
    }
    if (best) return *best;
    const auto covered = [&open](const QRect& place) {
        long long area = 0;
        for (const QRect& other : open) area += sharedArea(place, other);
        return area;
    };
    QRect leastCovering = beside;
    for (const QRect& place : places) {
        if (!place.intersects(owner) && covered(place) < covered(leastCovering)) leastCovering = place;
    }
    return leastCovering;
}

// Keeps an access key from a text field: Alt and a letter whose control is
// disabled would otherwise be typed into the field as the letter.
class AccessKeyFilter final : public QObject {
public:
    explicit AccessKeyFilter(QObject* parent) : QObject(parent) {}
    Q_DISABLE_COPY_MOVE(AccessKeyFilter)

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
            if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier) && !key->text().isEmpty()) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepAccessKeysFromTyping(QWidget& window)
{
    auto* filter = new AccessKeyFilter(&window);
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) field->installEventFilter(filter);
}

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
    keepAccessKeysFromTyping(window);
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
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(frame);
    // The other windows open beside the owner, each of which it leaves in sight.
    QList<QRect> open;
    for (const QWidget* other : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != &window && other->isWindow() && other->isVisible()) open << other->frameGeometry();
    }
    const QRect place = placeClear(outer, window.frameSize().grownBy(frame), least, room, open);
    window.resize(place.size().shrunkBy(frame));
    window.move(place.topLeft());
    window.show();
    window.activateWindow();
}

void raiseAddition(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

bool askToDelete(QWidget& window, const QString& question, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, &window);
    QPushButton* remove = box.addButton(QStringLiteral("&Delete"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    remove->setAccessibleDescription(QStringLiteral("Deletes it for good"));
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == remove;
}

}  // namespace veltrano
