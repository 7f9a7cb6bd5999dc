// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: a bare Qt Widgets program showing one plain window. It has the
// same first-paint probe as schoolmath's main(), so both are timed alike.
//   schoolmath_baseline [--prompt-fonts]   (the start prompt's fonts)
#include "baseline_window.h"
#include "first_paint_report.h"

#include <QApplication>

#include <cstring>

int main(int argc, char* argv[])
{
    const char* launchedAt = std::getenv("SCHOOLMATH_EXIT_AFTER_FIRST_PAINT");
    QApplication application(argc, argv);
    const auto report = startup_probe::reportWhenAsked(launchedAt);
    const bool promptFonts = argc > 1 && std::strcmp(argv[1], "--prompt-fonts") == 0;
    QWidget* window = buildBaselineWindow(promptFonts);
    window->show();
    const int status = application.exec();
    delete window;
    return status;
}
