#pragma once

#include <QRect>

class QLabel;
class QString;
class QWidget;

namespace veltrano {

// Sizes and places in twips: 1440 to the inch, 15 to a device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;

// Pixels of a twips length, rounded to the nearest pixel.
constexpr int toPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// Each control keeps its geometry in twips, so that comparisons such as "the
// height is exactly 324" stay exact at any screen scale; the widget itself is
// placed at the nearest pixels.
QRect twipsGeometry(const QWidget& widget);
void setTwipsGeometry(QWidget& widget, const QRect& twips);
int twipsHeight(const QWidget& widget);
void setTwipsHeight(QWidget& widget, int twips);
void setTwipsTop(QWidget& widget, int twips);

// Makes a label size itself to its text, and fits it to its caption now: its
// left and top stay, and a label that wraps words keeps its width and takes
// the height its lines need.
void setAutoSize(QLabel& label);
// Sets a label's caption; a label that sizes itself to its text is fitted to
// it. Use it for every caption.
void setCaption(QLabel& label, const QString& caption);

}  // namespace veltrano
