#include "shell/navigation.h"

#include "shell/form.h"
#include "shell/registry.h"


namespace shell {

namespace {
constexpr auto Show = WindowOperation::Show;
constexpr auto Hide = WindowOperation::Hide;
constexpr auto Minimise = WindowOperation::Minimise;
constexpr auto Unload = WindowOperation::Unload;
}  // namespace

const std::vector<NavigationRow>& navigationTable()
{
    // Rows 1 to 25, in this order.
    static const std::vector<NavigationRow> rows = {
        {"yfxfkj", "Command1", "Command1_Click", {{Show, "Ukfdyfz"}, {Hide, "yfxfkj"}, {Show, "Xfcbrb"}}},
        {"yfxfkj", "Command2", "Command2_Click", {{Hide, "yfxfkj"}}},
        {"Ukfdyfz", "Command1", "Command1_Click", {{Show, "frm1"}, {Hide, "Ukfdyfz"}}},
        {"Ukfdyfz", "Command2", "Command2_Click", {{Show, "Ur"}, {Hide, "Ukfdyfz"}}},
        {"Ukfdyfz", "Command3", "Command3_Click", {{Show, "Calc"}, {Hide, "Ukfdyfz"}}},
        {"Ukfdyfz", "Command4", "Command4_Click", {{Show, "Form2"}, {Hide, "Ukfdyfz"}}},
        {"Ukfdyfz", "Help", "Help_Click", {{Show, "Tipboard"}, {Hide, "Ukfdyfz"}}},
        {"Ukfdyfz", "Command5", "Command5_Click", {{Hide, "Ukfdyfz"}, {Show, "Games"}}},
        {"Ukfdyfz", "Command6", "Command6_Click",
         {{Hide, "Ukfdyfz"}, {Show, "Games"}, {Hide, "Xfcbrb"}, {Unload, "yfxfkj"}}},
        {"Calc", "Forrm2", "Forrm2_Click", {{Minimise, "Calc"}, {Show, "Ukfdyfz"}}},
        {"Ur", "Forrm2", "Forrm2_Click", {{Show, "Ukfdyfz"}, {Hide, "Ur"}}},
        {"frm1", "Command1", "Command1_Click", {{Hide, "frm1"}, {Show, "Ukfdyfz"}}},
        {"Tipboard", "Command1", "Command1_Click", {{Hide, "Tipboard"}, {Show, "Ukfdyfz"}}},
        {"Tipboard", "Help1", "Help1_Click", {{Show, "Help11"}}},
        {"Form2", "Command1", "Command1_Click", {{Hide, "Form2"}, {Show, "Form1"}}},
        {"Form2", "Command2", "Command2_Click", {{Hide, "Form2"}, {Show, "Form3"}}},
        {"Form2", "Command3", "Command3_Click", {{Hide, "Form2"}, {Show, "Form4"}}},
        {"Form2", "Command4", "Command4_Click", {{Hide, "Form2"}, {Show, "Ukfdyfz"}}},
        {"Form1", "Command1", "Command1_Click", {{Hide, "Form1"}, {Show, "Ukfdyfz"}}},
        {"Form1", "Command2", "Command2_Click", {{Hide, "Form1"}, {Show, "Form2"}}},
        {"Form3", "Command1", "Command1_Click", {{Hide, "Form3"}, {Show, "Ukfdyfz"}}},
        {"Form3", "Command2", "Command2_Click", {{Show, "Form2"}, {Hide, "Form3"}}},
        {"Form4", "Command1", "Command1_Click", {{Hide, "Form4"}, {Show, "Ukfdyfz"}}},
        {"Form4", "Command2", "Command2_Click", {{Hide, "Form4"}, {Show, "Form2"}}},
        {"Games", "Label2", "Label2_Click", {{Hide, "Games"}}},
    };
    return rows;
}

void checkNavigation(const Registry::DescriptionOf& described)
{
    for (const auto& row : navigationTable()) {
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
        const WindowDescription& description = *described(QLatin1String(row.window));
        const ControlDescription* found = findControl(description, QLatin1String(row.control));
        if (!found || (found->kind != ControlKind::Button && found->kind != ControlKind::Label))
            requireControl(description, {row.control, ControlKind::Button}, user());
    }
}

void perform(const NavigationRow& row, Registry& registry)
{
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

void bindNavigation(Form& form, Registry& registry)
{
    for (const auto& row : navigationTable()) {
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
