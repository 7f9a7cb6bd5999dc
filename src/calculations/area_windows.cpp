// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/area_windows.h"

#include "numeric/arithmetic.h"

using namespace numeric;

namespace calculations {

// Each form looks up its text boxes by name and ties one event of its result box to a handler,
// which reads the sides, works out the area and writes it back into that same box. The work runs
// inside calculate through checked steps, which throw rather than hand on infinity or NaN. No
// operand is kept between events.
TriangleWindow::TriangleWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale), A(textBox("A")), B(textBox("B")), C(textBox("C"))
{
    connect(C, &shell::TextBox::DblClick, this, &TriangleWindow::C_DblClick);
    C->setReturnKey(shell::TextBox::ReturnKey::DoubleClick);
}

void TriangleWindow::C_DblClick()
{
    calculate(*C, [&] {
        // A is read and halved before B is read: 3 and 4 give 1.5, then 6.
        const double halfBase = multiply(numberIn(*A), 0.5);
        writeNumber(*C, multiply(halfBase, numberIn(*B)));
    });
}

RectangleWindow::RectangleWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale), A(textBox("A")), B(textBox("B")), C(textBox("C"))
{
    connect(C, &shell::TextBox::Change, this, &RectangleWindow::C_Change);
}

void RectangleWindow::C_Change()
{
    calculate(*C, [&] {
        const double a = numberIn(*A);
        const double b = numberIn(*B);
        writeNumber(*C, multiply(a, b));
    });
}

TrapezoidWindow::TrapezoidWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale), A(textBox("A")), B(textBox("B")), C(textBox("C")), CC(textBox("CC"))
{
    connect(CC, &shell::TextBox::DblClick, this, &TrapezoidWindow::CC_DblClick);
    CC->setReturnKey(shell::TextBox::ReturnKey::DoubleClick);
}

// Reads B, then A, then C.
void TrapezoidWindow::CC_DblClick()
{
    calculate(*CC, [&] {
        const double b = numberIn(*B);
        const double a = numberIn(*A);
        // 3, 5 and 2 give 8, then 4, then 8. The sum is checked before it is halved, and C is read
        // last.
        const double halfSum = multiply(add(a, b), 0.5);
        writeNumber(*CC, multiply(halfSum, numberIn(*C)));
    });
}

}  // namespace calculations
