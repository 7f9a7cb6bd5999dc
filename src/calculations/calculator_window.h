// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/form.h"

namespace calculations {

// The two-number calculator: results into C; "Sin", "Cos" and "Tg" are
// laid out and do nothing.
class CalculatorWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"A", shell::ControlKind::TextBox},
        {"B", shell::ControlKind::TextBox},
        {"C", shell::ControlKind::TextBox},
        {"cmdP", shell::ControlKind::Button},
        {"cmdM", shell::ControlKind::Button},
        {"cmdU", shell::ControlKind::Button},
        {"cmdD", shell::ControlKind::Button},
        {"crh", shell::ControlKind::Button},
        {"Clear", shell::ControlKind::Button},
    };

    CalculatorWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

    // What a fault of "\\" and of "Sqr" tells the pupil.
    static inline const shell::StepExplanation quotientOfAByB{
        QStringLiteral("второе число равно нулю"),
        QStringLiteral("оба числа равны нулю, а делить ноль на ноль нельзя")};
    static inline const shell::StepExplanation rootOfA{
        {}, QStringLiteral("первое число меньше нуля, а корень из отрицательного числа не извлекается")};

private:
    void cmdP_Click();
    void cmdM_Click();
    void cmdU_Click();
    void cmdD_Click();
    void crh_Click();
    void Clear_Click();
    void writeResult(double (*operation)(double, double), const shell::StepExplanation& explanation = {});

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
};

}  // namespace calculations
