// SPDX-License-Identifier: GPL-3.0-or-later
// Which of Qt's platforms the program runs on, chosen before the
// QApplication exists.
#pragma once

namespace shell {

// Where the session offers X11 beside Wayland (DISPLAY and WAYLAND_DISPLAY
// both set, as under XWayland), runs on X11, where windows stand at their
// stored places and the program can minimise and restore them; Qt falls
// back to Wayland should the X server not answer. A platform the user or
// the session names in QT_QPA_PLATFORM wins (the program takes no command
// line, so Qt's -platform never reaches it); with Wayland alone the
// program runs on it natively.
void preferX11BesideWayland();

}  // namespace shell
