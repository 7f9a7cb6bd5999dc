// The moves between windows: every handler whose actions only show, hide,
// minimise or unload windows, as one table of rows.
#pragma once

#include "shell/description.h"
#include "shell/registry.h"

#include <QString>

#include <functional>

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

const std::vector<NavigationRow>& navigationTable();

// Throws DescriptionError unless every window a row names is in the set
// and the control it binds is a button or a label of that window.
void checkNavigation(const Registry::DescriptionOf& described);

// Binds the rows of this window to its controls' Click events.
void bindNavigation(Form& form, Registry& registry);

void perform(const NavigationRow& row, Registry& registry);

}  // namespace shell
