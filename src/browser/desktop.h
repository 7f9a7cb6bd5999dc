// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of the program in a web page: what a window manager and the
// desktop give a program elsewhere. Start-up calls startBrowserDesktop(),
// which hands the registry the desktop's way of showing a window and hears
// of the program's end.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

namespace shell {
class Form;
class Registry;
}  // namespace shell

namespace browser {

class TaskBar;

// The desktop's own words, which the program gives it: the task bar's name,
// what a screen reader tells of the page's keys there and of a minimised
// window's button.
struct DesktopWords {
    QString taskBar;
    QString pageKeys;
    QString minimised;
};

// The page's canvas holds a desktop area at least as large as every window
// of the program at its stored place, frames included, with the task bar
// below them; where the page is smaller, the canvas is scaled down to fit.
// Windows stand at their stored places. One is moved in only where it would
// otherwise lie wholly outside the area or its title bar could not be
// reached; a window whose description leaves its place to the desktop gets
// one near the area's top left corner, its frame whole.
class BrowserDesktop : public QObject {
    Q_OBJECT
public:
    BrowserDesktop(shell::Registry& registry, DesktopWords words);

    // The part of the canvas the windows stand on: all of it but the task bar.
    QRect area() const;
    TaskBar& taskBar() { return *taskBar_; }
    const DesktopWords& words() const { return words_; }

    // Before the window shows: its place on the desktop, as above.
    void place(shell::Form& form) const;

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

private:
    QSize needed() const;
    QPoint movedIn(const QRect& framed, int titleHeight) const;
    void keepReachable();

    shell::Registry& registry_;
    DesktopWords words_;
    QMargins frame_;  // of a window with a title bar, as the canvas draws it
    TaskBar* taskBar_;
    bool ended_ = false;
};

// Sets the page's desktop up for the registry's windows, once: the canvas
// scaled to fit, the task bar, touch as the mouse, the page's keys, windows
// shown at their places and the page told of the end.
void startBrowserDesktop(shell::Registry& registry, DesktopWords words);

}  // namespace browser
