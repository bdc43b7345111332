#pragma once

#include <QIcon>
#include <QImage>

namespace veltrano {

// Veltrano's own pocket-calculator picture, 32 x 32 pixels in 16 colours.
QImage veltranoIconImage();
// The icon at every size of the installed icon files: the picture, with larger
// sizes scaled from it pixel for pixel.
QIcon veltranoIcon();
// The icon the main window carries: its sizes that a window manager draws in
// title bars and task bars. Every size of a window's icon goes to the X server
// before the window is first shown; desktops take the larger pictures from the
// installed icon files.
QIcon veltranoWindowIcon();

}  // namespace veltrano
