/*
 * Turns a double-click on the label into the DblClick signal.
 */
#include "ui/label.h"

namespace veltrano {

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DblClick();
    QLabel::mouseDoubleClickEvent(event);
}

}  // namespace veltrano
