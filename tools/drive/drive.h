// SPDX-License-Identifier: GPL-3.0-or-later
// Driving the program's windows as a user does, for the tests, the
// benchmarks and the gallery: mouse input through the window as the window
// system delivers it, typing, and running the event loop's pending work.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace drive {

// Runs the event loop's pending work, deferred deletes included, so that an
// unloaded window is gone and queued checks have run.
void settle();

// A click or a double click of the left button at `pos` in the widget (its
// centre by default), sent through the native window of its top-level
// widget. Does not settle.
void click(QWidget& widget, QPoint pos = QPoint(-1, -1));
void doubleClick(QWidget& widget, QPoint pos = QPoint(-1, -1));

// Replaces a box's text the way a user does: focus, select all, then type
// (a Delete when the text is empty). Characters beyond ASCII go as the key
// events an input method sends. Then settles.
void typeInto(QWidget& box, const QString& text);

// Tooltip windows (the fault notice among them) shown at once rather than
// faded or slid in, so that a notice is on screen when its event is done.
void showTooltipsAtOnce();

}  // namespace drive
