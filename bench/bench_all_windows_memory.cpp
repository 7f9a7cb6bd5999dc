// SPDX-License-Identifier: GPL-3.0-or-later
// Peak resident memory of the program after every window has been opened
// once. Starts as main() does (app::start() shows the start prompt), then
// shows the other twelve windows, lets them all paint for a second, and
// prints VmHWM from /proc/self/status, in kB:
//   peak-rss start-prompt   once the start prompt is painted
//   peak-rss after NAME     once that window, shown after the others before
//                           it, is painted too (what each one adds)
//   peak-rss all-windows    once all of them are painted
#include "shell/registry.h"
#include "app/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (!app::start())
        return 1;
    shell::Registry& registry = shell::Registry::instance();
    registry.setEndOfSystem([] {});
    processEventsFor(500);
    std::printf("peak-rss start-prompt %ld %ld %ld kB\n", peakResidentKilobytes(), peakResidentKilobytes(),
                peakResidentKilobytes());
    for (const QString& name : registry.names()) {
        registry.show(name);
        processEventsFor(100);
        const long now = peakResidentKilobytes();
        std::printf("peak-rss after-%s %ld %ld %ld kB\n", qPrintable(name), now, now, now);
    }
    processEventsFor(1000);
    const long peak = peakResidentKilobytes();
    std::printf("peak-rss all-windows %ld %ld %ld kB\n", peak, peak, peak);
    return 0;
}
