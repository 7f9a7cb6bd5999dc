// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/quadratic_window.h"

#include "numeric/arithmetic.h"

using namespace numeric;

namespace calculations {

// Solves the equation in two stages that meet in the box D: a click there writes the discriminant,
// and a double click in a result box reads it back as text to work out one root. D must therefore
// hold a number before a root is asked for, and it is not refreshed when a coefficient changes.
QuadraticWindow::QuadraticWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale),
      A(textBox("A")), B(textBox("B")), C(textBox("C")), D(textBox("D")),
      Resh(textBox("Resh")), Reshh(textBox("Reshh"))
{
    connect(D, &shell::TextBox::Click, this, &QuadraticWindow::D_Click);
    connect(Resh, &shell::TextBox::DblClick, this, &QuadraticWindow::Resh_DblClick);
    connect(Reshh, &shell::TextBox::DblClick, this, &QuadraticWindow::Reshh_DblClick);
    // Return in a box does what the mouse does there.
    D->setReturnKey(shell::TextBox::ReturnKey::Click);
    Resh->setReturnKey(shell::TextBox::ReturnKey::DoubleClick);
    Reshh->setReturnKey(shell::TextBox::ReturnKey::DoubleClick);
}

// d = b² − c × (a × 4)
void QuadraticWindow::D_Click()
{
    calculate(*D, [&] {
        const double bSquared = power(numberIn(*B), 2);
        const double aTimesFour = multiply(numberIn(*A), 4);
        const double cTimesAFour = multiply(numberIn(*C), aTimesFour);
        // For 1, −3 and 2 this is 9 − 8, so D shows 1.
        writeNumber(*D, subtract(bSquared, cTimesAFour));
    });
}

// x₁ = (−b − √d) / (2 × a), from whatever D shows now
void QuadraticWindow::Resh_DblClick()
{
    writeRoot(*Resh, -1);
}

// x₂ = (−b + √d) / (2 × a)
void QuadraticWindow::Reshh_DblClick()
{
    writeRoot(*Reshh, +1);
}

void QuadraticWindow::writeRoot(shell::TextBox& result, double signOfRoot)
{
    calculate(result, [&] {
        const double d = numberIn(*D);
        const double rootOfD = explained(rootOfDiscriminant, [&] { return squareRoot(d); });
        // With b = −3 and D = 1, the signs −1 and +1 give 1 and 2 here. The plain product cannot
        // overflow, since the factor is only ±1.
        const double half = divide(add(-numberIn(*B), signOfRoot * rootOfD), 2);
        // A is read only after the root and the halving, so a negative D is met before an A of
        // zero.
        const double a = numberIn(*A);
        writeNumber(result, explained(divisionByA, [&] { return divide(half, a); }));
    });
}

}  // namespace calculations
