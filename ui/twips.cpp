#include "ui/twips.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace veltrano {

namespace {

constexpr const char* kTwipsProperty = "veltranoTwips";
constexpr const char* kAutoSizeProperty = "veltranoAutoSize";

void FitToText(QLabel& label)
{
    QRect twips = TwipsGeometry(label);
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

QRect TwipsGeometry(const QWidget& widget)
{
    const QVariant twips = widget.property(kTwipsProperty);
    if (twips.isValid()) return twips.toRect();
    const QRect pixels = widget.geometry();
    return {pixels.topLeft() * kTwipsPerPixel, pixels.size() * kTwipsPerPixel};
}

void SetTwipsGeometry(QWidget& widget, const QRect& twips)
{
    widget.setProperty(kTwipsProperty, twips);
    widget.setGeometry(ToPixels(twips.x()), ToPixels(twips.y()), ToPixels(twips.width()), ToPixels(twips.height()));
}

int TwipsHeight(const QWidget& widget) { return TwipsGeometry(widget).height(); }

void SetTwipsHeight(QWidget& widget, int twips)
{
    QRect geometry = TwipsGeometry(widget);
    geometry.setHeight(twips);
    SetTwipsGeometry(widget, geometry);
}

void SetTwipsTop(QWidget& widget, int twips)
{
    QRect geometry = TwipsGeometry(widget);
    geometry.moveTop(twips);
    SetTwipsGeometry(widget, geometry);
}

void SetAutoSize(QLabel& label)
{
    label.setProperty(kAutoSizeProperty, true);
    FitToText(label);
}

void SetCaption(QLabel& label, const QString& caption)
{
    label.setText(caption);
    if (label.property(kAutoSizeProperty).toBool()) FitToText(label);
}

}  // namespace veltrano
