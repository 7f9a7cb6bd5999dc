// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the text of a box and a double, in the user's locale,
// and the fault that a conversion or an arithmetic step raises.
// Plain C++: no Qt here, so this builds and tests without a display.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace numeric {

enum class FaultKind { NotANumber, Overflow, DivisionByZero, InvalidOperation };

// The operation that failed: reading a text, or one arithmetic step.
enum class Step { Reading, Addition, Subtraction, Multiplication, Division, Power, SquareRoot };

// The one failure of a conversion or an arithmetic step: its kind, and the
// step that raised it.
class NumericFault : public std::exception {
public:
    explicit NumericFault(FaultKind kind, Step step = Step::Reading) noexcept : kind_(kind), step_(step) {}
    FaultKind kind() const noexcept { return kind_; }
    Step step() const noexcept { return step_; }
    const char* what() const noexcept override;

private:
    FaultKind kind_;
    Step step_;
};

// Separators of the user's locale, as UTF-8 strings (the Russian group
// separator is a no-break space, two bytes).
struct NumberLocale {
    std::string decimalSeparator;
    std::string groupSeparator;
};

// Reads a whole text as one number; throws NumericFault (NotANumber, Overflow).
double TextToNumber(std::string_view utf8Text, const NumberLocale& locale);

// Writes a finite double: 15 significant digits, no group separators.
std::string NumberToText(double value, const NumberLocale& locale);

}  // namespace numeric
