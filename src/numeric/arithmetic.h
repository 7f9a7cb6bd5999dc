// SPDX-License-Identifier: GPL-3.0-or-later
// The checked arithmetic steps the calculation windows use.
// Plain C++, like the conversions beside it.
#pragma once

#include "numeric/number_text.h"

namespace numeric {

// Checked arithmetic: each step tests the IEEE exception conditions of its
// own result and throws NumericFault instead of handing on inf or NaN.
double add(double a, double b);
double subtract(double a, double b);
double multiply(double a, double b);
double divide(double a, double b);
double power(double base, int exponent);
double squareRoot(double x);

}  // namespace numeric
