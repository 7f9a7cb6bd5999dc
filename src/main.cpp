#include "shell/platform_choice.h"
#include "app/startup.h"

#include <QApplication>

#ifdef SCHOOLMATH_FIRST_PAINT_PROBE
#include "first_paint_report.h"
#endif

int main(int, char* argv[])
{
#ifdef SCHOOLMATH_FIRST_PAINT_PROBE
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
#endif
    shell::preferX11BesideWayland();
    // The program takes no command line: Qt gets only its name, so that none
    // of Qt's own options (a style sheet, a style, a platform) reaches it.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.schoolmath.SchoolMath"));  // docks match windows to the menu entry
#ifdef SCHOOLMATH_FIRST_PAINT_PROBE
    const auto report = startup_probe::reportWhenAsked(launchedAt);
#endif
    if (!app::start())
        return 1;
    return application.exec();
}
