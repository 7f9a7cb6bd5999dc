// SPDX-License-Identifier: GPL-3.0-or-later
// What the forms rules need of the window system beyond Qt's own calls.
#pragma once

class QWidget;

namespace shell {

// A window without a minimise button must still be minimisable by the
// program (a navigation row's Minimise). On X11 Qt tells the window
// manager that such a window cannot be minimised at all, and window managers
// that honour that refuse; this widens the window's permitted functions to
// include minimising for as long as the request takes, leaving its buttons
// as they are: the window's own hints are back once it is minimised.
void permitProgramMinimise(QWidget& window);

}  // namespace shell
