// What start-up readies ahead of need, so that the start prompt's first
// frame and the first builds of later windows wait less.
#pragma once

#include <thread>

class QWidget;

namespace app {

// Has fontconfig read the desktop's font configuration on a thread of its
// own while the set-up runs and the start prompt is built and shown (which
// waits on the session bus and the X server). Qt reads it on the first paint
// otherwise, and the prompt's first frame waits for it: it is the largest
// single piece of work before that frame (the configuration files are
// parsed as XML). start() makes one once the application object exists:
// started earlier, it ran while the libraries were loaded and relocated and
// slowed that down more than it gained. It is waited for once the prompt is
// shown, before the event loop paints it, so that Qt finds the configuration
// read. Without fontconfig it does nothing.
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
// application's font. Nothing is decoded and no window is built.
void readyAfterFirstFrame(QWidget& prompt);

}  // namespace app
