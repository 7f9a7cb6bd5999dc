#include "first_paint_report.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const char* firstPaintReport = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    const double launchedAt = firstPaintReport ? startup_probe::launchTime(firstPaintReport) : 0;
    QApplication application(argc, argv);
    startup_probe::FirstPaintReport report(launchedAt);
    if (firstPaintReport)
        application.installEventFilter(&report);
    if (!shell::start())
        return 1;
    return application.exec();
}
