// The floor: a bare Qt Widgets program showing one plain window. It has the
// same first-paint probe as schoolmath's main(), so both are timed alike.
#include "baseline_window.h"
#include "first_paint_report.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    QApplication application(argc, argv);
    const auto report = startup_probe::reportWhenAsked(launchedAt);
    QWidget* window = buildBaselineWindow();
    window->show();
    const int status = application.exec();
    delete window;
    return status;
}
