// The floor: a bare Qt Widgets program showing one plain window. It has the
// same first-paint probe as schoolmath's main(), so both are timed alike.
#include "baseline_window.h"
#include "first_paint_report.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const char* firstPaintReport = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    const double launchedAt = firstPaintReport ? startup_probe::launchTime(firstPaintReport) : 0;
    QApplication application(argc, argv);
    startup_probe::FirstPaintReport report(launchedAt);
    if (firstPaintReport)
        application.installEventFilter(&report);
    QWidget* window = buildBaselineWindow();
    window->show();
    const int status = application.exec();
    delete window;
    return status;
}
