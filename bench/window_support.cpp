/*
 * Prepares the surroundings in which the benchmarks run the main window. benchEnvironment swaps
 * the two handlers that would show a dialog or print for ones that abort. screenReaderBridgeOn
 * waits for accessibility to come up, and AccessibilityActive then switches that process-wide Qt
 * setting for a scope.
 */
#include "bench/window_support.h"

#include <cstdio>
#include <cstdlib>

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QString>

namespace veltrano::bench {

Environment benchEnvironment(const std::filesystem::path& workFolder, const std::filesystem::path& shippedTableFolder)
{
    Environment environment = desktopEnvironment(workFolder, shippedTableFolder);
    environment.showMessage = [](const QString& text, const QString& title) {
        std::fprintf(stderr, "benchmark stopped: the window showed a message box \"%s\": %s\n",
                     title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        std::abort();
    };
    // Aborting also means that no PrintedPage has to be made up for the return value.
    environment.printWindow = [](QWidget&) -> Expected<PrintedPage> {
        std::fputs("benchmark stopped: the window printed\n", stderr);
        std::abort();
    };
    return environment;
}

bool screenReaderBridgeOn()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        return false;
    }
    // The bridge turns accessibility on once it has reached the bus.
    const QDeadlineTimer deadline(5000);
    // Events are processed while waiting, since the bridge's start depends on the event loop;
    // after five seconds the answer is whatever the state then is.
    while (!QAccessible::isActive() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return QAccessible::isActive();
}

// The previous state is stored before the switch, so the destructor puts back what was there, and
// nested uses unwind correctly.
AccessibilityActive::AccessibilityActive(bool on) : m_wasOn(QAccessible::isActive()) { QAccessible::setActive(on); }

AccessibilityActive::~AccessibilityActive() { QAccessible::setActive(m_wasOn); }

}  // namespace veltrano::bench
