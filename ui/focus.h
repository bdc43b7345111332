#pragma once

#include <QFocusEvent>

namespace veltrano {

// Focus that moves with a switch to another window or with a popup (a
// message box, a menu) is no move between the controls of a window.
inline bool movesBetweenControls(const QFocusEvent& event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace veltrano
