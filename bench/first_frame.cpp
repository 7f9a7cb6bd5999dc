// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the X server sees it, measured from outside the program.
//
//   first_frame [--title TITLE] [--settle-ms N] [--timeout-ms N] -- program [args...]
//
// Forks and execs the program, waits for its top-level window whose title is
// TITLE and prints one line:
//
//   map-ms M frame-ms F after-map-ms F-M peak-rss-kB R settled-rss-kB S frames N complete yes|no
//
// M is the time from the fork to the window's MapNotify; F the time to the
// first damage of that window after which its pixels are not all one colour
// (read back with XGetImage). R is the program's VmHWM at that moment (the
// program is stopped with SIGSTOP while its pixels and memory are read).
// --verbose 1 also prints every map and damage seen, with the wall-clock time
// of day, to line them up with an strace -tt of the program. The
// program then runs for N ms more: S is its VmHWM after that, "frames" counts
// the damaged frames seen until then and "complete" tells whether the window
// still shows exactly the pixels of the first frame. The program is then sent
// SIGTERM. Nothing in the program is needed for this: it runs as it would for
// a user.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double wallClock()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec % 86400) + t.tv_nsec / 1e9;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Windows come and go while the program starts (Qt's helper windows among
// them); a request on one that is already gone is no fault of ours.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

std::string titleOf(Display* display, Window window)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && type == utf8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        if (data)
            XFree(data);
        data = nullptr;
        XTextProperty text{};
        if (XGetWMName(display, window, &text) && text.value) {
            title.assign(reinterpret_cast<char*>(text.value), text.nitems);
            XFree(text.value);
        }
    }
    if (data)
        XFree(data);
    return title;
}

// The window's pixels; empty when they cannot be read.
std::vector<unsigned long> pixelsOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<unsigned long> pixels;
    pixels.reserve(std::size_t(attributes.width) * attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

bool uniform(const std::vector<unsigned long>& pixels)
{
    for (unsigned long pixel : pixels)
        if (pixel != pixels.front())
            return false;
    return true;
}

long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits up to `milliseconds` for an X event; false on timeout.
bool waitForEvent(Display* display, double milliseconds)
{
    if (XPending(display))
        return true;
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    return poll(&descriptor, 1, milliseconds > 0 ? int(milliseconds + 0.5) : 0) > 0 && XPending(display);
}

int usage()
{
    std::fprintf(stderr, "usage: first_frame [--title TITLE] [--settle-ms N] [--timeout-ms N] -- program [args...]\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string wanted;
    double settleMs = 300, timeoutMs = 10000;
    bool verbose = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return usage();
        if (option == "--title")
            wanted = argv[++first];
        else if (option == "--settle-ms")
            settleMs = std::atof(argv[++first]);
        else if (option == "--verbose")
            verbose = std::atoi(argv[++first]) != 0;
        else if (option == "--timeout-ms")
            timeoutMs = std::atof(argv[++first]);
        else
            return usage();
    }
    if (first >= argc)
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double launched = now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("first_frame: fork");
        return 1;
    }
    if (pid == 0) {
        setpgid(0, 0);  // so that whatever it starts ends with it
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[first], argv + first);
        std::perror("first_frame: exec");
        _exit(127);
    }

    // Every top-level window gets a damage object as soon as it exists, so
    // no drawing can come before it.
    std::map<Window, Damage> damages;
    Window target = None;
    double mappedAt = -1, frameAt = -1;
    std::vector<unsigned long> firstFrame;
    long rssAtFrame = -1;
    int frames = 0;

    const auto handle = [&](const XEvent& event) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            const Window window = event.xcreatewindow.window;
            damages[window] = XDamageCreate(display, window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && event.xmap.event == root && target == None) {
            const Window window = event.xmap.window;
            if (verbose)
                std::fprintf(stderr, "map %.2f ms (%.6f): \"%s\"\n", now() - launched, wallClock(), titleOf(display, window).c_str());
            if (damages.count(window) && (wanted.empty() || titleOf(display, window) == wanted)) {
                target = window;
                mappedAt = now() - launched;
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const double at = now() - launched;
            XDamageSubtract(display, notify.damage, None, None);
            if (notify.drawable != target)
                return;
            ++frames;
            if (verbose)
                std::fprintf(stderr, "damage %.2f ms (%.6f): %dx%d at %d,%d\n", at, wallClock(), notify.area.width, notify.area.height,
                             notify.area.x, notify.area.y);
            if (frameAt >= 0)
                return;
            // Held still while its pixels and peak memory are read: what it
            // does after the frame does not count.
            kill(pid, SIGSTOP);
            std::vector<unsigned long> pixels = pixelsOf(display, target);
            if (verbose)
                std::fprintf(stderr, "  %s\n", pixels.empty() ? "unreadable" : uniform(pixels) ? "uniform" : "content");
            if (!pixels.empty() && !uniform(pixels)) {
                frameAt = at;
                rssAtFrame = peakRssKb(pid);
                firstFrame = std::move(pixels);
            }
            kill(pid, SIGCONT);
        }
    };

    int status = 0;
    bool exited = false;
    while (frameAt < 0) {
        const double left = timeoutMs - (now() - launched);
        if (left <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
            exited = left > 0;
            break;
        }
        if (!waitForEvent(display, left < 50 ? left : 50))
            continue;
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    if (frameAt < 0) {
        std::fprintf(stderr, "first_frame: %s before a window \"%s\" showed a frame with content\n",
                     exited ? "the program ended" : "timed out", wanted.c_str());
        if (!exited) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return 1;
    }

    // Let it run on: later frames show whether the first one was complete.
    const double settleEnd = now() + settleMs;
    for (double left = settleMs; left > 0; left = settleEnd - now()) {
        if (!waitForEvent(display, left))
            continue;
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    const bool complete = pixelsOf(display, target) == firstFrame;
    const long rssSettled = peakRssKb(pid);
    kill(-pid, SIGTERM);
    waitpid(pid, &status, 0);
    for (const auto& [window, damage] : damages)
        XDamageDestroy(display, damage);
    XCloseDisplay(display);

    std::printf("map-ms %.2f frame-ms %.2f after-map-ms %.2f peak-rss-kB %ld settled-rss-kB %ld frames %d complete %s\n",
                mappedAt, frameAt, frameAt - mappedAt, rssAtFrame, rssSettled, frames, complete ? "yes" : "no");
    return 0;
}
