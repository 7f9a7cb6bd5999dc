#pragma once

#include "shell/form.h"

namespace tools {

// The two-number calculator: results into C; "Sin", "Cos" and "Tg" are
// laid out and do nothing.
class CalculatorWindow : public shell::Form {
    Q_OBJECT
public:
    CalculatorWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale);

private:
    void cmdP_Click();
    void cmdM_Click();
    void cmdU_Click();
    void cmdD_Click();
    void crh_Click();
    void Clear_Click();
    void writeResult(double (*operation)(double, double), shell::Known known = shell::Known::Nothing);

    shell::TextBox* A;
    shell::TextBox* B;
    shell::TextBox* C;
};

}  // namespace tools
