// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/navigation.h"

#include "shell/form.h"
#include "shell/registry.h"

namespace shell {

// Carries a table row from start-up check to click: the check compares the whole table with the
// window descriptions, the binding connects one built window's controls to its own rows, and a
// click then performs the row's actions in order through the registry. The binding relies on the
// check having passed, because a control that is not found as a button is taken to be a label.
void checkNavigation(const NavigationTable& table, const Registry::DescriptionOf& described)
{
    for (const auto& row : table) {
        // Only a failure spells out who uses the control.
        const auto user = [&row] {
            return QStringLiteral("the navigation row %1/%2").arg(QLatin1String(row.window), QLatin1String(row.handler));
        };
        std::vector<const char*> windows{row.window};
        for (const auto& action : row.actions)
            windows.push_back(action.window);
        for (const char* window : windows)
            if (!described(QLatin1String(window)))
                throw DescriptionError(descriptionFile(QLatin1String(window)),
                                       QStringLiteral("not a window of the program; %1 names it").arg(user()));
        // The row's own window heads the list just checked, so this lookup cannot give null.
        const WindowDescription& description = *described(QLatin1String(row.window));
        const ControlDescription* found = findControl(description, QLatin1String(row.control));
        if (!found || (found->kind != ControlKind::Button && found->kind != ControlKind::Label))
            requireControl(description, {row.control, ControlKind::Button}, user());
    }
}

void perform(const NavigationRow& row, Registry& registry)
{
    // A row may hide the last visible window before it shows the next one: the registry's end
    // check waits for the event loop, and by then the later action has run.
    for (const auto& action : row.actions) {
        const QString window = QLatin1String(action.window);
        switch (action.operation) {
        case WindowOperation::Show: registry.show(window); break;
        case WindowOperation::Hide: registry.hide(window); break;
        case WindowOperation::Minimise: registry.minimise(window); break;
        case WindowOperation::Unload: registry.unload(window); break;
        }
    }
}

void bindNavigation(const NavigationTable& table, Form& form, Registry& registry)
{
    for (const auto& row : table) {
        if (form.name() != QLatin1String(row.window))
            continue;
        const auto run = [&registry, &row] { perform(row, registry); };
        if (auto* button = form.findChild<CommandButton*>(QLatin1String(row.control)))
            QObject::connect(button, &CommandButton::Click, &form, run);
        else
            QObject::connect(form.label(row.control), &Label::Click, &form, run);
    }
}

}  // namespace shell
