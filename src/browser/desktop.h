// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of the program in a web page: what a window manager and the
// desktop give a program elsewhere. Start-up calls startBrowserDesktop(),
// which hands the registry the desktop's way of showing a window and hears
// of the program's end.
#pragma once

#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace shell {
class Form;
class Registry;
}  // namespace shell

namespace browser {

class TaskBar;

// The desktop's own words, which the program gives it: the task bar's name,
// what a screen reader tells of the page's keys there and of a minimised
// window's button; and the registry's name of the window that the compact
// layout keeps in sight beside the one in use (the clock).
struct DesktopWords {
    QString taskBar;
    QString pageKeys;
    QString minimised;
    QString keptInSight;
};

// The page's canvas holds a desktop area at least as large as every window
// of the program at its stored place, frames included, with the task bar
// below them; where the page is smaller, the canvas is scaled down to fit.
// Windows stand at their stored places. One is moved in only where it would
// otherwise lie wholly outside the area or its title bar could not be
// reached; a window whose description leaves its place to the desktop gets
// one near the area's top left corner, its frame whole.
//
// The compact layout, for pages that cannot show the desktop at its own
// size and are held by a finger (a coarse pointer: phones, tablets), or are
// so small that the desktop would be drawn at less than half its size:
// the window in use is drawn alone, centred and scaled to fill the page's
// width as far as it stays on the page above the task bar, which becomes a
// switcher of tall entries. The program's windows keep their states; the
// layout only chooses which one is drawn large (the others stand beyond the
// canvas's edge) and puts every window back at its desktop place when the
// page can show the desktop again. A window shown becomes the one in use
// unless it is minimised; where the window in use hides, the one active
// before it takes its place, chosen once the event has been handled. A
// window shown beside the one in use (the quadratic help beside the help
// hub) is drawn with it where both fit at their desktop size. The clock
// stays in sight beside or above the window in use while it is visible.
class BrowserDesktop : public QObject {
    Q_OBJECT
public:
    BrowserDesktop(shell::Registry& registry, DesktopWords words);

    // Whether the compact layout is in use, and the scale at which the page
    // draws the canvas (in both layouts).
    bool compact() const { return compact_; }
    double scale() const { return scale_; }
    // Whether the window is drawn on the canvas (in the compact layout the
    // window in use, one beside it and the clock); a screen reader meets
    // only these.
    bool drawn(const QWidget& window) const;
    // The window drawn large in the compact layout, empty on the desktop.
    QString inUse() const { return compact_ ? inUse_ : QString(); }

    // The part of the canvas the windows stand on: all of it but the task bar.
    QRect area() const;
    TaskBar& taskBar() { return *taskBar_; }
    const DesktopWords& words() const { return words_; }

    // Before the window shows: its place on the desktop, as above.
    void place(shell::Form& form);

    // The next or the previous window in the task bar's order after the
    // active one, a minimised one restored; or the active window closed, as
    // its close box does.
    void nextWindow(int step);
    void closeActiveWindow();

    // Nothing of the program is visible any more: it ends, and the page says
    // so, once.
    void end();

    // Where a window at the desktop's default place stands, frame included.
    static constexpr QPoint defaultFramePlace{24, 24};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize needed() const;
    void follow(const QString& name);
    void scheduleLayout();
    void layOut();
    void layOutCompact(QSizeF room);
    void leaveCompact();
    void chooseInUse();
    void keepDesktopPlace(const shell::Form& form);
    void repaintAll();
    QPoint movedIn(const QRect& framed, int titleHeight) const;
    void keepReachable();

    shell::Registry& registry_;
    DesktopWords words_;
    QMargins frame_;  // of a window with a title bar, as the canvas draws it
    TaskBar* taskBar_;
    bool ended_ = false;

    QTimer layout_;        // the layout is chosen again once events are handled
    bool compact_ = false;
    double scale_ = 1;
    QSizeF room_;          // the page's room the layout was made for
    QString inUse_;        // drawn large
    QString beside_;       // drawn beside it, where both fit
    QStringList drawn_;    // what the compact layout draws
    QStringList shownSince_;  // the windows shown since the layout was made
    QHash<QString, QPoint> desktopPlaces_;  // frames' places on the desktop, while compact
};

// Sets the page's desktop up for the registry's windows, once: the canvas
// scaled to fit, the task bar, touch as the mouse, the page's keys, windows
// shown at their places and the page told of the end.
void startBrowserDesktop(shell::Registry& registry, DesktopWords words);

}  // namespace browser
