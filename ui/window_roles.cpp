#include "ui/window_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QByteArray>
#include <QDialog>
#include <QWidget>

namespace veltrano {

namespace {

// The nearest Qt class of `object`: the first of its classes that is not
// one of the program's own.
QByteArray qtClassOf(const QObject& object)
{
    const QMetaObject* meta = object.metaObject();
    while (meta && QByteArray(meta->className()).contains("::")) meta = meta->superClass();
    return meta ? QByteArray(meta->className()) : QByteArray();
}

QAccessibleInterface* windowInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow()) return nullptr;
    // Qt's own window classes (a message box, a menu, a file dialog) keep their roles.
    const QByteArray qtClass = qtClassOf(*widget);
    if (qtClass == "QWidget") return new QAccessibleWidget(widget, QAccessible::Window);
    if (qtClass == "QDialog") return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

}  // namespace

void giveWindowsTheirRoles() { QAccessible::installFactory(windowInterface); }

}  // namespace veltrano
