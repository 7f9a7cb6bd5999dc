// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"
#include "shell/platform_choice.h"

#include <QApplication>

int main(int, char* argv[])
{
    shell::preferX11BesideWayland();
    // The program takes no command line: Qt gets only its name, so that none
    // of Qt's own options (a style sheet, a style, a platform) reaches it.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.schoolmath.SchoolMath"));  // docks match windows to the menu entry
    if (!app::start())
        return 1;
    return application.exec();
}
