#pragma once

#include <QIcon>
#include <QImage>

namespace veltrano {

// Veltrano's own pocket-calculator picture, 32 x 32 pixels in 16 colours.
QImage VeltranoIconImage();
// The window icon: the picture, with larger sizes scaled from it pixel for pixel.
QIcon VeltranoIcon();

}  // namespace veltrano
