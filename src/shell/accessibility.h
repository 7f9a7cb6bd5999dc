// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in a window: the window as a frame (or a
// dialog) named by its caption, its controls in reading order, and labels
// read by their captions.
#pragma once

#include <QList>

class QWidget;

namespace shell {

// Installs the accessible interfaces of windows, labels and fault notices
// (which a screen reader hears as notifications); once, at start-up, before
// any window is built.
void installAccessibility();

// A window's controls as the eye reads them: row by row from the top, each
// row from the left, by their places in the window. Controls whose heights
// overlap so that each one's middle lies within the other are one row.
// Stacking plays no part.
QList<QWidget*> readingOrder(const QWidget& window);

}  // namespace shell
