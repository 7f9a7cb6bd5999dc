// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program is put together: its windows (name → class), the
// navigation table bound to them and the time source of the clock.
#pragma once

#include "shell/registry.h"

#include <QTime>

#include <functional>

namespace app {

// Sets the program up (resources, fonts, translations, the user's number
// locale, the window registry) and shows the start prompt. Returns false,
// after telling the user, when a stored window description cannot be read.
bool start();

// The same, with the clock reading the time of day from `timeOfDay` in
// place of the system's clock.
bool start(std::function<QTime()> timeOfDay);

// The set-up part of start() alone, without showing any window. The clock
// reads the time of day from `timeOfDay`, the system's clock when empty.
bool prepare(std::function<QTime()> timeOfDay = {});

// Defines the program's windows in the registry, each bound to its rows of
// the navigation table, and checks every description against the controls
// the windows' code and the navigation table use; throws DescriptionError
// naming the window and the control. prepare() does this with the stored
// descriptions.
void compose(shell::Registry& registry, const std::function<QTime()>& timeOfDay,
             const shell::Registry::DescriptionReader& read = shell::loadDescription);

}  // namespace app
