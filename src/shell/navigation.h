// SPDX-License-Identifier: GPL-3.0-or-later
// The moves between windows as a table: rows that bind a control's Click
// to a list of window operations (Show, Hide, Minimise, Unload). The
// program gives the table; the shell checks it, binds it and performs it.
#pragma once

#include "shell/registry.h"

#include <vector>

namespace shell {

class Form;

enum class WindowOperation { Show, Hide, Minimise, Unload };

struct WindowAction {
    WindowOperation operation;
    const char* window;
};

struct NavigationRow {
    const char* window;
    const char* control;   // a command button, or a label
    const char* handler;   // its event handler's name
    std::vector<WindowAction> actions;  // in this order
};

using NavigationTable = std::vector<NavigationRow>;

// Throws DescriptionError unless every window a row names is in the set
// and the control it binds is a button or a label of that window.
void checkNavigation(const NavigationTable& table, const Registry::DescriptionOf& described);

// Binds the table's rows of this window to its controls' Click events. The
// bindings hold the rows: the table lives as long as the window.
void bindNavigation(const NavigationTable& table, Form& form, Registry& registry);

void perform(const NavigationRow& row, Registry& registry);

}  // namespace shell
