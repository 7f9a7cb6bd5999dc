#pragma once

#include "shell/form.h"

namespace tools {

// The Pythagorean theorem window: C = A² + B² and A1 = C1² − B1², squares
// both, no root taken.
class PythagorasWindow : public shell::Form {
    Q_OBJECT
public:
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

}  // namespace tools
