// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/form.h"

namespace calculations {

// The triangle: a × 0.5 × b on a double click in C.
class TriangleWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
    };

    TriangleWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

private:
    void C_DblClick();

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
};

// The rectangle: a × b whenever the text of C changes. Its own write raises
// Change once more inside itself; that run writes the same text and stops.
class RectangleWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
    };

    RectangleWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

private:
    void C_Change();

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
};

// The trapezoid: (a + b) / 2 × c on a double click in CC.
class TrapezoidWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
        {"CC", shell::ControlKind::TextBox},
    };

    TrapezoidWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

private:
    void CC_DblClick();

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
    shell::TextBox* CC;
};

}  // namespace calculations
