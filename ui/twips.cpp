/*
 * Stores a widget's exact twips rectangle in a dynamic property and derives its pixel geometry
 * from it. Changing the height or top starts from the stored rectangle, so rounding does not
 * accumulate. Auto-sized labels work the other way: their text is measured in pixels, then stored
 * as twips.
 */
#include "ui/twips.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace veltrano {

namespace {

constexpr const char* kTwipsProperty = "veltranoTwips";
constexpr const char* kAutoSizeProperty = "veltranoAutoSize";

void fitToText(QLabel& label)
{
    QRect twips = twipsGeometry(label);
    if (label.wordWrap()) {
        const int height = label.heightForWidth(label.width());
        twips.setHeight(height * kTwipsPerPixel);
        label.resize(label.width(), height);
    } else {
        const QSize size = label.sizeHint();
        twips.setSize(size * kTwipsPerPixel);
        label.resize(size);
    }
    label.setProperty(kTwipsProperty, twips);
}

}  // namespace

QRect twipsGeometry(const QWidget& widget)
{
    const QVariant twips = widget.property(kTwipsProperty);
    if (twips.isValid()) return twips.toRect();
    // With nothing stored yet, the pixel geometry is scaled up: 10 pixels give 150 twips.
    const QRect pixels = widget.geometry();
    return {pixels.topLeft() * kTwipsPerPixel, pixels.size() * kTwipsPerPixel};
}

void setTwipsGeometry(QWidget& widget, const QRect& twips)
{
    widget.setProperty(kTwipsProperty, twips);
    // Each value is rounded separately: 324 twips give (324 + 7) / 15 = 22 pixels.
    widget.setGeometry(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()), toPixels(twips.height()));
}

int twipsHeight(const QWidget& widget) { return twipsGeometry(widget).height(); }

void setTwipsHeight(QWidget& widget, int twips)
{
    QRect geometry = twipsGeometry(widget);
    geometry.setHeight(twips);
    setTwipsGeometry(widget, geometry);
}

void setTwipsTop(QWidget& widget, int twips)
{
    QRect geometry = twipsGeometry(widget);
    // moveTop keeps the height, which setTop would change.
    geometry.moveTop(twips);
    setTwipsGeometry(widget, geometry);
}

void setAutoSize(QLabel& label)
{
    label.setProperty(kAutoSizeProperty, true);
    fitToText(label);
}

void setCaption(QLabel& label, const QString& caption)
{
    label.setText(caption);
    // A label never given the property reads as false and keeps its size.
    if (label.property(kAutoSizeProperty).toBool()) fitToText(label);
}

}  // namespace veltrano
