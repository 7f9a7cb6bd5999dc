// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/arithmetic.h"

#include <cmath>

namespace numeric {

namespace {

[[noreturn]] void fail(FaultKind kind, Step step) { throw NumericFault(kind, step); }

// Inputs are finite, so an infinite result is an overflow and a NaN result
// an invalid operation; checking the result itself is immune to the compiler
// reordering or folding the operation around floating-point flag tests.
double checked(double result, Step step)
{
    if (std::isnan(result))
        fail(FaultKind::InvalidOperation, step);
    if (std::isinf(result))
        fail(FaultKind::Overflow, step);
    return result;
}

}  // namespace

double add(double a, double b) { return checked(a + b, Step::Addition); }

double subtract(double a, double b) { return checked(a - b, Step::Subtraction); }

double multiply(double a, double b) { return checked(a * b, Step::Multiplication); }

double divide(double a, double b)
{
    if (b == 0.0)
        fail(a == 0.0 || std::isnan(a) ? FaultKind::InvalidOperation : FaultKind::DivisionByZero, Step::Division);
    return checked(a / b, Step::Division);
}

double power(double base, int exponent)
{
    // The handlers square and take first powers; a single multiplication is
    // correctly rounded, which a general pow need not be.
    if (exponent == 1)
        return checked(base, Step::Power);
    if (exponent == 2)
        return checked(base * base, Step::Power);
    if (base == 0.0 && exponent < 0)
        fail(FaultKind::DivisionByZero, Step::Power);
    return checked(std::pow(base, exponent), Step::Power);
}

double squareRoot(double x)
{
    if (x < 0.0)
        fail(FaultKind::InvalidOperation, Step::SquareRoot);
    if (x == 0.0)
        return 0.0;  // IEEE gives -0 for -0; the root shown is 0 either way
    return checked(std::sqrt(x), Step::SquareRoot);
}

}  // namespace numeric
