#pragma once

namespace veltrano {

// Gives the program's top-level windows the role a screen reader announces
// for a window: a frame, or a dialog for a dialog. Qt gives a window made
// straight from QWidget the role of a plain client area, which reads as a
// "filler". Call it once, before the first window is made.
void giveWindowsTheirRoles();

}  // namespace veltrano
