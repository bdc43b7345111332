#pragma once

// What the start-up executables share: they quit at their window's first
// paint and say how long it took.

#include <QObject>

#include "bench/startup_runs.h"

class QWidget;

namespace veltrano::bench {

// Watches `window` and ends the event loop at its first Paint event. The time
// of that paint, in nanoseconds of CLOCK_MONOTONIC, is kept for reportFirstPaint.
class QuitAtFirstPaint final : public QObject {
    Q_OBJECT

public:
    explicit QuitAtFirstPaint(QWidget& window);
    Q_DISABLE_COPY_MOVE(QuitAtFirstPaint)

    // Prints "first-paint-ns N" on standard output: N nanoseconds from the
    // CLOCK_MONOTONIC time in argv[1] (which the start-up driver takes just
    // before it starts the process), or from the start of main when there is
    // none. Returns the exit status: 1 when no paint came.
    int reportFirstPaint(int argc, char** argv, long long mainStartNs) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long long m_paintNs = 0;
};

}  // namespace veltrano::bench
