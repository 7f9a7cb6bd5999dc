// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/form.h"

namespace calculations {

// The quadratic equation window: the discriminant on a click in D, a root
// on a double click in either result box.
class QuadraticWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
        {"D", shell::ControlKind::TextBox},
        {"Resh", shell::ControlKind::TextBox},
        {"Reshh", shell::ControlKind::TextBox},
    };

    QuadraticWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

    // What a fault of a root's steps tells the pupil: the root of D, and the
    // division by 2A (which fails only where A is 0).
    static inline const shell::StepExplanation rootOfDiscriminant{{}, QStringLiteral("дискриминант меньше нуля, корней нет")};
    static inline const shell::StepExplanation divisionByA{
        QStringLiteral("коэффициент A равен нулю, уравнение не квадратное"),
        QStringLiteral("коэффициент A равен нулю, уравнение не квадратное")};

private:
    void D_Click();
    void Resh_DblClick();
    void Reshh_DblClick();
    void writeRoot(shell::TextBox& result, double signOfRoot);

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
    shell::TextBox* D;
    shell::TextBox* Resh;
    shell::TextBox* Reshh;
};

}  // namespace calculations
