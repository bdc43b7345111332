// The roles a screen reader announces for the program's windows.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "ui/window_roles.h"

namespace veltrano {

namespace {

// A window of the program's own, made straight from QWidget as its windows are.
class PlainWindow final : public QWidget {
    Q_OBJECT

public:
    PlainWindow() : QWidget(nullptr, Qt::Window) {}
    Q_DISABLE_COPY_MOVE(PlainWindow)
};

class OwnDialog final : public QDialog {
    Q_OBJECT

public:
    OwnDialog() = default;
    Q_DISABLE_COPY_MOVE(OwnDialog)
};

QAccessible::Role roleOf(QWidget& widget) { return QAccessible::queryAccessibleInterface(&widget)->role(); }

}  // namespace

class WindowRolesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { giveWindowsTheirRoles(); }

    void windowsReadAsFramesAndDialogs()
    {
        PlainWindow window;
        QCOMPARE(roleOf(window), QAccessible::Window);
        // A part of a window is no window.
        auto* part = new QWidget(&window);
        QCOMPARE(roleOf(*part), QAccessible::Client);
        OwnDialog dialog;
        QCOMPARE(roleOf(dialog), QAccessible::Dialog);
        // Qt's own windows keep the roles Qt gives them.
        QMessageBox box;
        QCOMPARE(roleOf(box), QAccessible::AlertMessage);
    }
};

}  // namespace veltrano

QTEST_MAIN(veltrano::WindowRolesTest)
#include "window_roles_test.moc"
