// The main window's context menu: every addition around the main window's
// controls, each with its shortcut. The shortcuts work with the menu closed,
// while the main window or a window of an addition is active.

#include "mainwin/frm_veltrano.h"

#include <algorithm>
#include <array>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMargins>
#include <QMenu>
#include <QRect>
#include <QScreen>
#include <QUndoStack>

#include "mainwin/budget_box.h"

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

void frmVeltrano::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    // The budget box's own menu would stand in for this one over the box.
    txtBudget->setContextMenuPolicy(Qt::NoContextMenu);

    // In the order a user meets them: taking back, finding and adding,
    // seeing, and help.
    m_edits = new QUndoStack(this);
    // Undo and Redo roll the day over first, as every step on an entry does.
    m_undo = addMenuEntry(m_edits->createUndoAction(this, QStringLiteral("&Undo")),
                          QKeySequence::keyBindings(QKeySequence::Undo));
    m_redo = addMenuEntry(m_edits->createRedoAction(this, QStringLiteral("&Redo")),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {m_undo, m_redo}) disconnect(action, &QAction::triggered, m_edits, nullptr);
    connect(m_undo, &QAction::triggered, this, &frmVeltrano::undoEdit);
    connect(m_redo, &QAction::triggered, this, &frmVeltrano::redoEdit);
    m_contextMenu->addSeparator();
    connect(addMenuEntry(QStringLiteral("&Find Food..."), QKeySequence::keyBindings(QKeySequence::Find)),
            &QAction::triggered, this, &frmVeltrano::openFindFood);
    connect(addMenuEntry(QStringLiteral("&Quick Add..."), {QKeySequence(Qt::CTRL | Qt::Key_J)}), &QAction::triggered,
            this, &frmVeltrano::openQuickAdd);
    connect(addMenuEntry(QStringLiteral("Today's &Entries..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}),
            &QAction::triggered, this, &frmVeltrano::openEntries);
    // Ctrl+H alone is a standard key of some platforms (Replace), so it takes Shift.
    connect(addMenuEntry(QStringLiteral("&History Chart..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)}),
            &QAction::triggered, this, &frmVeltrano::openHistoryChart);
    m_contextMenu->addSeparator();
    connect(addMenuEntry(QStringLiteral("User Guide"), QKeySequence::keyBindings(QKeySequence::HelpContents)),
            &QAction::triggered, this, &frmVeltrano::openUserGuide);
    connect(addMenuEntry(QStringLiteral("About Veltrano"), {}), &QAction::triggered, this, &frmVeltrano::showAboutBox);

    // Shift+F10 opens the menu as the Menu key does, at the focus.
    auto* openMenu = new QAction(this);
    openMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(openMenu, &QAction::triggered, this, [this] {
        const QWidget* at = focusWidget() ? focusWidget() : this;
        m_contextMenu->popup(at->mapToGlobal(at->rect().center()));
    });
    addAction(openMenu);
}

QAction* frmVeltrano::addMenuEntry(const QString& text, const QList<QKeySequence>& shortcuts)
{
    return addMenuEntry(new QAction(text, this), shortcuts);
}

QAction* frmVeltrano::addMenuEntry(QAction* action, const QList<QKeySequence>& shortcuts)
{
    action->setShortcuts(shortcuts);
    action->setShortcutVisibleInContextMenu(true);
    // A shortcut of an action of the window works while the menu is closed.
    addAction(action);
    m_contextMenu->addAction(action);
    return action;
}

void frmVeltrano::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

void frmVeltrano::showAddition(QWidget& window)
{
    // One of the main window's own: modeless beside it, closed by Exit, gone
    // when it closes.
    window.setWindowFlag(Qt::Window);
    window.setAttribute(Qt::WA_DeleteOnClose);
    // The entries' keys work there too, as they do here.
    for (QAction* action : m_contextMenu->actions()) {
        if (!action->shortcuts().isEmpty()) window.addAction(action);
    }
    // A window its code gave no size takes the size its layout asks for.
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
    // Its frame is not known before it shows: the main window's stands in.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QScreen* shown = screen();
    if (!shown) {
        window.show();
        return;
    }
    const QRect room = shown->availableGeometry();
    // No larger than the screen, so that all of it, buttons too, can be seen.
    const QSize most = room.size().shrunkBy(frame);
    window.resize(window.size().boundedTo(most).expandedTo(window.minimumSize()));
    window.move(placeBeside(frameGeometry(), window.frameSize().grownBy(frame), room).topLeft());
    window.show();
    window.activateWindow();
}

void frmVeltrano::raiseAddition(QWidget& window)
{
    // Brought back from the task bar as well, at the size it had.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

}  // namespace veltrano
