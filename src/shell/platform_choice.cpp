// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

namespace shell {

// Sets a platform list only while QT_QPA_PLATFORM is unset; an empty display variable counts as no
// display.
void preferX11BesideWayland()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

}  // namespace shell
