// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/pythagoras_window.h"

#include "numeric/arithmetic.h"

using namespace numeric;

namespace calculations {

// Two independent calculations share the window: one button adds the squares of A and B into C,
// the other subtracts the square of B1 from that of C1 into A1. Neither reads a box the other
// writes.
PythagorasWindow::PythagorasWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale),
      A(textBox("A")), B(textBox("B")), C(textBox("C")),
      C1(textBox("C1")), B1(textBox("B1")), A1(textBox("A1"))
{
    connect(button("Go"), &shell::CommandButton::Click, this, &PythagorasWindow::Go_Click);
    connect(button("Go1"), &shell::CommandButton::Click, this, &PythagorasWindow::Go1_Click);
}

void PythagorasWindow::Go_Click()
{
    calculate(*C, [&] {
        const double bSquared = power(numberIn(*B), 2);
        const double aSquared = power(numberIn(*A), 2);
        // 3 in A and 4 in B give 9 + 16, so C shows 25.
        writeNumber(*C, add(aSquared, bSquared));
    });
}

void PythagorasWindow::Go1_Click()
{
    calculate(*A1, [&] {
        const double c1Squared = power(numberIn(*C1), 2);
        const double b1Squared = power(numberIn(*B1), 2);
        // 5 and 3 give 16; a B1 larger than C1 simply gives a negative number.
        writeNumber(*A1, subtract(c1Squared, b1Squared));
    });
}

}  // namespace calculations
