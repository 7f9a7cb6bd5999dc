// SPDX-License-Identifier: GPL-3.0-or-later
// Building windows from their stored descriptions, under a real X server.
//
//   bench_windows [--samples N] [--cycles M]
//   bench_windows --after-start 1
//
// Prints, in milliseconds:
//   descriptions-cold  reading and checking every description once,
//                      first thing in the process (what start-up pays)
//   prepare            app::prepare() right after (fonts, translation,
//                      locale, registry; it reads the descriptions again)
//   descriptions       the same reading, warm, N times
//   build-cold NAME    Show on the unloaded window until its Load ran, the
//                      first time that window is built in this process
//   build NAME         the same, N more times (unload and settle between)
//   show NAME          the whole Show call of those builds (native window
//                      created and mapped too)
//   build-after-cycles NAME  as build, after M unload/reload cycles of it
//   floor-build / floor-show  the floor's window built by hand, and shown
//   build-after-start NAME  with --after-start: the program starts as main()
//                      does (app::start(), the prompt painted and what start-up
//                      readies after its first frame done), then each other
//                      window's first build in the process, as a user meets it
#include "baseline/baseline_window.h"
#include "bench_stats.h"
#include "drive.h"

#include "shell/description.h"
#include "shell/form.h"
#include "shell/registry.h"
#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstring>

using bench::argument;
using drive::settle;
using bench::nowMicroseconds;

namespace {

// The program's windows, in the registry's order (the start prompt first).
QStringList windowNames()
{
    return shell::Registry::instance().names();
}

// The windows whose descriptions are stored, known before the registry is.
QStringList storedWindowNames()
{
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/windows")).entryList({QStringLiteral("*.json")}, QDir::Files))
        names << file.chopped(5);
    return names;
}

double readAllDescriptions()
{
    const QStringList names = storedWindowNames();
    const double start = nowMicroseconds();
    for (const QString& name : names)
        shell::loadDescription(name);
    return (nowMicroseconds() - start) / 1000.0;
}

struct Timing {
    double build;  // ms until Load ran
    double show;   // ms of the whole Show call
};

Timing showUnloaded(shell::Registry& registry, const QString& name)
{
    double loaded = 0;
    const auto connection = QObject::connect(&registry, &shell::Registry::loadedWindow, [&](const QString&) {
        // Connected after the window's own Load handlers, so this runs after them.
        QObject::connect(registry.loaded(name), &shell::Form::Load, [&] { loaded = nowMicroseconds(); });
    });
    const double start = nowMicroseconds();
    registry.show(name);
    const double shown = nowMicroseconds();
    QObject::disconnect(connection);
    settle();
    registry.unload(name);
    settle();
    return {(loaded - start) / 1000.0, (shown - start) / 1000.0};
}

int firstBuildsAfterStart()
{
    if (!app::start())
        return 1;
    // The prompt's first frame, and what start-up does after it.
    const double until = nowMicroseconds() + 300'000;
    while (nowMicroseconds() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    shell::Registry& registry = shell::Registry::instance();
    registry.setEndOfSystem([] {});
    registry.unload(windowNames().first());
    settle();
    for (const QString& name : windowNames().mid(1))
        bench::print("build-after-start", name.toStdString(), showUnloaded(registry, name).build, "ms");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int samples = argument(argc, argv, "--samples", 50);
    const int cycles = argument(argc, argv, "--cycles", 1000);
    if (argument(argc, argv, "--after-start", 0))
        return firstBuildsAfterStart();

    Q_INIT_RESOURCE(schoolmath);
    bench::print("descriptions-cold", "all13", readAllDescriptions(), "ms");

    double start = nowMicroseconds();
    if (!app::prepare())
        return 1;
    bench::print("prepare", "all", (nowMicroseconds() - start) / 1000.0, "ms");

    std::vector<double> reads;
    for (int i = 0; i < samples; ++i)
        reads.push_back(readAllDescriptions());
    if (samples > 0)
        bench::print("descriptions", "all13", bench::summarise(reads), "ms");

    shell::Registry& registry = shell::Registry::instance();
    registry.setEndOfSystem([] {});  // nothing visible between builds is no reason to quit

    for (const QString& name : windowNames())
        bench::print("build-cold", name.toStdString(), showUnloaded(registry, name).build, "ms");

    for (const QString& name : windowNames()) {
        if (samples == 0)
            break;
        std::vector<double> builds, shows;
        for (int i = 0; i < samples; ++i) {
            const Timing timing = showUnloaded(registry, name);
            builds.push_back(timing.build);
            shows.push_back(timing.show);
        }
        bench::print("build", name.toStdString(), bench::summarise(builds), "ms");
        bench::print("show", name.toStdString(), bench::summarise(shows), "ms");

        if (cycles == 0)
            continue;
        for (int i = 0; i < cycles; ++i) {
            registry.show(name);
            settle();
            registry.unload(name);
            settle();
        }
        builds.clear();
        for (int i = 0; i < samples; ++i)
            builds.push_back(showUnloaded(registry, name).build);
        bench::print("build-after-cycles", name.toStdString(), bench::summarise(builds), "ms");
    }

    std::vector<double> floorBuilds, floorShows;
    for (int i = 0; i < std::max(samples, 1); ++i) {
        start = nowMicroseconds();
        QWidget* window = buildBaselineWindow();
        const double built = nowMicroseconds();
        window->show();
        const double shown = nowMicroseconds();
        settle();
        delete window;
        settle();
        floorBuilds.push_back((built - start) / 1000.0);
        floorShows.push_back((shown - start) / 1000.0);
    }
    bench::print("floor-build", "Baseline", bench::summarise(floorBuilds), "ms");
    bench::print("floor-show", "Baseline", bench::summarise(floorShows), "ms");
    return 0;
}
