#pragma once

#include <QRect>

class QWidget;

namespace veltrano {

// Each control keeps its geometry in twips, so that comparisons such as "the
// height is exactly 324" stay exact at any screen scale; the widget itself is
// placed at the nearest pixels.
QRect TwipsGeometry(const QWidget& widget);
void SetTwipsGeometry(QWidget& widget, const QRect& twips);
int TwipsHeight(const QWidget& widget);
void SetTwipsHeight(QWidget& widget, int twips);
void SetTwipsTop(QWidget& widget, int twips);

}  // namespace veltrano
