// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/calculator_window.h"

#include "numeric/arithmetic.h"

using namespace numeric;

namespace calculations {

// Connects each button to a handler that reads its operands from the text boxes afresh and puts
// the result into C, so nothing is remembered between clicks. Subtraction, multiplication and
// division share writeResult, which takes the arithmetic step as a function pointer; the sum and
// the root have bodies of their own, because they read their operands differently.
CalculatorWindow::CalculatorWindow(const shell::WindowDescription& description, const NumberLocale& locale)
    : Form(description, locale), A(textBox("A")), B(textBox("B")), C(textBox("C"))
{
    connect(button("cmdP"), &shell::CommandButton::Click, this, &CalculatorWindow::cmdP_Click);
    connect(button("cmdM"), &shell::CommandButton::Click, this, &CalculatorWindow::cmdM_Click);
    connect(button("cmdU"), &shell::CommandButton::Click, this, &CalculatorWindow::cmdU_Click);
    connect(button("cmdD"), &shell::CommandButton::Click, this, &CalculatorWindow::cmdD_Click);
    connect(button("crh"), &shell::CommandButton::Click, this, &CalculatorWindow::crh_Click);
    connect(button("Clear"), &shell::CommandButton::Click, this, &CalculatorWindow::Clear_Click);
}

// The sum reads B before A.
void CalculatorWindow::cmdP_Click()
{
    calculate(*C, [&] {
        // Separate statements fix the order of reading; as two arguments of one call, C++ would
        // leave it open.
        const double b = numberIn(*B);
        const double a = numberIn(*A);
        writeNumber(*C, add(a, b));
    });
}

void CalculatorWindow::cmdM_Click()
{
    writeResult(subtract);
}

void CalculatorWindow::cmdU_Click()
{
    writeResult(multiply);
}

// Divides by B, which the notice names when it is zero.
void CalculatorWindow::cmdD_Click()
{
    writeResult(divide, quotientOfAByB);
}

// The root of A alone; B plays no part.
void CalculatorWindow::crh_Click()
{
    calculate(*C, [&] {
        const double a = numberIn(*A);
        // Only the root runs inside explained; A is read before it, so the explanation covers the
        // root step and not the reading.
        writeNumber(*C, explained(rootOfA, [&] { return squareRoot(a); }));
    });
}

void CalculatorWindow::Clear_Click()
{
    A->write(QString());
    B->write(QString());
    C->write(QString());
}

// a (operation) b, reading A before B.
void CalculatorWindow::writeResult(double (*operation)(double, double), const shell::StepExplanation& explanation)
{
    calculate(*C, [&] {
        const double a = numberIn(*A);
        const double b = numberIn(*B);
        // With 6 and 4, subtract gives 2 and divide 1.5. For subtract and multiply the explanation
        // is the empty default.
        writeNumber(*C, explained(explanation, [&] { return operation(a, b); }));
    });
}

}  // namespace calculations
