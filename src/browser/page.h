// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does with the web page it runs in, beyond Qt's own
// canvas: the size of the desktop area, touch input, the page's own keys,
// the end of the program and the first frame. The page's side is page.js.
#pragma once

#include <QObject>
#include <QSize>
#include <QSizeF>

#include <functional>

class QWidget;

namespace browser {

// Scales the canvas so that a desktop of `needed` pixels fits the room the
// page gives it, and keeps it fitted when the page is resized. The browser
// draws the canvas scaled (CSS), while Qt keeps working in the desktop's own
// pixels: its screen is room / scale, never smaller than `needed` in either
// direction. Where the room holds `needed`, nothing is scaled. Qt renders
// the pixels the page shows: the canvas is never larger, in device pixels,
// than its room at the device's pixel ratio. Returns the scale now applied.
double fitCanvasTo(QSize needed);
// The same at a scale of the program's choosing, larger or smaller than 1,
// kept when the page is resized (Qt's screen is then the new room / scale)
// until the program chooses again.
void fitCanvasAtScale(double scale);

// The room the page gives the canvas, in CSS pixels, and whether the page's
// pointer is a coarse one (a finger rather than a mouse).
struct PageRoom {
    QSizeF size;
    bool coarsePointer = false;
};
PageRoom pageRoom();

// A finger or a pen on the canvas acts as the mouse does: a tap is a click,
// two taps in quick succession at one place a double click, and a title bar
// or a border can be dragged. Qt's own touch path would hand the touch to
// the controls only, at the wrong place on a scaled canvas. Two taps make a
// double click within `doubleClickMs` and `breadth` pixels of each other.
// Two fingers are the browser's, which zooms the page: the press the first
// one gave is taken back, with no click.
void touchActsAsMouse(int doubleClickMs, int breadth);

// The page's own keys for what a window manager gives on a desktop: Alt+N
// the next window, Alt+Shift+N the one before, Alt+X closes the active one.
// They are taken from the page before Qt sees them, whichever window holds
// the focus or none, and handed to the callback of the listener that stands
// among the registry's objects (its owner is the registry or one of its
// children).
enum class PageKey { NextWindow = 1, PreviousWindow = 2, CloseWindow = 3 };
class PageKeyListener : public QObject {
    Q_OBJECT
public:
    PageKeyListener(QObject& owner, std::function<void(PageKey)> pressed);

    // From the page: one of its keys was pressed.
    void keyPressed(PageKey key) const;

private:
    std::function<void(PageKey)> pressed_;
};

// Tells the page that the program has ended (its schoolmathEnded(), where
// the page defines one).
void tellPageProgramEnded();

// Sets the mark `schoolmath-first-frame` in the page's performance timeline
// once the first frame that shows `window` is composed on the canvas.
void markFirstFrame(QWidget& window);

}  // namespace browser
