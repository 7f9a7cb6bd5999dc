#include "first_paint_report.h"
#include "shell/platform_choice.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    shell::preferX11BesideWayland();
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.schoolmath.SchoolMath"));  // docks match windows to the menu entry
    const auto report = startup_probe::reportWhenAsked(launchedAt);
    if (!shell::start())
        return 1;
    return application.exec();
}
