// SPDX-License-Identifier: GPL-3.0-or-later
// The program as bench/run.sh measures it: src/main.cpp's main() with the
// first-paint probe (first_paint_report.h), which on
// SCHOOLMATH_EXIT_AFTER_FIRST_PAINT reports the first paint and leaves.
// Without that variable it runs as the program does. Keep the two alike.
#include "app/startup.h"
#include "first_paint_report.h"
#include "shell/platform_choice.h"

#include <QApplication>

#include <cstdlib>

int main(int, char* argv[])
{
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    shell::preferX11BesideWayland();
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.schoolmath.SchoolMath"));
    const auto report = startup_probe::reportWhenAsked(launchedAt);
    if (!app::start())
        return 1;
    return application.exec();
}
