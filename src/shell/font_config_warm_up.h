#pragma once

#include <thread>

namespace shell {

// Has fontconfig read the desktop's font configuration on a thread of its
// own while the set-up runs and the start prompt is built and shown (which
// waits on the session bus and the X server). Qt reads it on the first paint
// otherwise, and the prompt's first frame waits for it: it is the largest
// single piece of work before that frame (the configuration files are
// parsed as XML). Create it once the application object exists: started
// earlier, it runs while the libraries are loaded and relocated and slows
// that down more than it gains. Call wait() once the prompt is shown, before
// the event loop paints it, so that Qt finds the configuration read. Without
// fontconfig it does nothing.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

private:
    std::thread thread_;
};

}  // namespace shell
