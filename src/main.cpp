#include "first_paint_report.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    QApplication application(argc, argv);
    const auto report = startup_probe::reportWhenAsked(launchedAt);
    if (!shell::start())
        return 1;
    return application.exec();
}
