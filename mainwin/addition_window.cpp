#include "mainwin/addition_window.h"

#include <QKeySequence>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace veltrano {

void closeOnEscape(QWidget& window)
{
    QObject::connect(new QShortcut(QKeySequence::Cancel, &window), &QShortcut::activated, &window, &QWidget::close);
}

void showOver(QWidget& window, const QWidget& owner)
{
    window.setWindowFlag(Qt::Window);
    window.setAttribute(Qt::WA_DeleteOnClose);
    // A window its code gave no size takes the size its layout asks for.
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
    QRect place(QPoint(), window.size());
    place.moveCenter(owner.frameGeometry().center());
    if (const QScreen* shown = owner.screen()) {
        const QRect room = shown->availableGeometry();
        place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
        place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
    }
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

}  // namespace veltrano
