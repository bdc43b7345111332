/*
 * Takes the time of a window's first paint in an event filter, asks the event loop to quit, and
 * prints the time passed once the loop has ended.
 */
#include "bench/first_paint.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace veltrano::bench {

QuitAtFirstPaint::QuitAtFirstPaint(QWidget& window) { window.installEventFilter(this); }

bool QuitAtFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // 0 means not painted yet, so later paints change nothing.
    if (event->type() == QEvent::Paint && m_paintNs == 0) {
        m_paintNs = monotonicNs();
        // Queued, so that a paint before the event loop runs still ends it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    // Passes the event on, so the window still paints itself.
    return QObject::eventFilter(watched, event);
}

int QuitAtFirstPaint::reportFirstPaint(int argc, char** argv, long long mainStartNs) const
{
    if (m_paintNs == 0) {
        std::fputs("the window was never painted\n", stderr);
        return 1;
    }
    long long startNs = mainStartNs;
    if (argc > 1) {
        const char* end = argv[1] + std::strlen(argv[1]);
        // The whole argument must be a number: "12x" stops at the x and is refused.
        if (std::from_chars(argv[1], end, startNs).ptr != end) {
            std::fprintf(stderr, "%s: not a CLOCK_MONOTONIC time: %s\n", argv[0], argv[1]);
            return 2;
        }
    }
    std::printf("first-paint-ns %lld\n", m_paintNs - startNs);
    return 0;
}

}  // namespace veltrano::bench
