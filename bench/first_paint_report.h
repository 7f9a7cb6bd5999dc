// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up probe bench/run.sh uses, shared by the program's measured
// build (probed_main.cpp) and the bare Qt window it is compared with, so
// that both are timed alike.
#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace startup_probe {

// SCHOOLMATH_EXIT_AFTER_FIRST_PAINT=<launch time in seconds since the epoch>
// makes the program report, once its first window is painted and flushed to
// the screen, the time since launch, its peak memory and the CPU time it has
// used, and leave. This is how bench/run.sh measures start-up; the floor it
// is compared with has the same hook.
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(double launchedAt) : launchedAt_(launchedAt) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            // The backing store is flushed once this paint is done.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report() const
    {
        const double now = std::chrono::duration<double>(
            std::chrono::system_clock::now().time_since_epoch()).count();
        std::string peak = "?";
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                peak = line.substr(line.find_first_not_of(" \t", 6));
#ifdef _WIN32
        FILETIME created{}, exited{}, kernel{}, user{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        const auto ticks = [](const FILETIME& time) {  // 100 ns each
            return double((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
        };
        const double cpu = (ticks(kernel) + ticks(user)) / 1e4;
#else
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
#endif
        std::printf("first-paint-ms %.2f peak-rss %s cpu-ms %.2f\n", (now - launchedAt_) * 1000.0, peak.c_str(),
                    cpu);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    double launchedAt_;
    bool seen_ = false;
};

inline double launchTime(const char* given)
{
    double seconds = 0;
    const auto [end, error] = std::from_chars(given, given + std::strlen(given), seconds);
    if (error == std::errc() && seconds > 1e9)
        return seconds;
    // No launch time given: from here on.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The report, installed when SCHOOLMATH_EXIT_AFTER_FIRST_PAINT asks for it
// (call after the application exists); null otherwise.
inline std::unique_ptr<FirstPaintReport> reportWhenAsked(const char* launchedAt)
{
    if (!launchedAt)
        return nullptr;
    auto report = std::make_unique<FirstPaintReport>(launchTime(launchedAt));
    QCoreApplication::instance()->installEventFilter(report.get());
    return report;
}

}  // namespace startup_probe
