// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/form.h"

namespace calculations {

// The Pythagorean theorem window: C = A² + B² and A1 = C1² − B1², squares
// both, no root taken.
class PythagorasWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
        {"C1", shell::ControlKind::TextBox},
        {"B1", shell::ControlKind::TextBox},
        {"A1", shell::ControlKind::TextBox},
        {"Go", shell::ControlKind::Button},
        {"Go1", shell::ControlKind::Button},
    };

    PythagorasWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

private:
    void Go_Click();
    void Go1_Click();

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
    shell::TextBox* C1;
    shell::TextBox* B1;
    shell::TextBox* A1;
};

}  // namespace calculations
