// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up readies ahead of need, so that the start prompt's first
// frame and the first builds of later windows wait less.
#pragma once

#include <functional>
#include <thread>

class QWidget;

namespace app {

// Has fontconfig read the desktop's font configuration on a thread of its
// own while the set-up runs and the start prompt is built and shown. Qt
// would read it at the first paint, the largest single piece of work before
// the prompt's first frame. Made once the application object exists, so
// that it does not compete with the loading of the libraries; its
// destructor waits for it before the event loop paints the prompt. Without
// fontconfig it does nothing.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();  // waits for it
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

// Once `prompt`'s first frame is painted, readies what the first builds of
// later windows would otherwise pay for: the list of Qt's image-format
// plugins and the plugin of each format the descriptions use (the main
// page's PNG icon, the Pythagorean window's JPEG picture), and the
// application's font. Nothing is decoded and no window is built. `first`,
// if given, runs before them: the part of start-up itself that the first
// frame does not need.
void readyAfterFirstFrame(QWidget& prompt, std::function<void()> first = {});

}  // namespace app
