// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fault_words.h"

namespace shell {

using numeric::FaultKind;
using numeric::Step;

// The checks run from most specific to most general and the first match returns, so their order
// decides which words win.
QString faultNoticeText(const numeric::NumericFault& fault, const StepExplanation& explanation,
                        const numeric::NumberLocale& locale)
{
    const FaultKind kind = fault.kind();
    // A reading fault is settled here whatever the explanation holds, since the window's texts are
    // about dividing by zero and invalid operations.
    if (fault.step() == Step::Reading) {
        if (kind == FaultKind::Overflow)
            return QStringLiteral("Слишком большое число: введённое число слишком велико");
        // The example number follows the locale: with a comma as separator it reads 2,5, a form
        // the pupil can type.
        return QStringLiteral("Здесь нужно число, например 2") + QString::fromStdString(locale.decimalSeparator)
               + QLatin1Char('5');
    }
    if (kind == FaultKind::Overflow)
        return QStringLiteral("Слишком большое число: результат слишком велик");

    // What the window tells of the failing step comes first.
    if (kind == FaultKind::DivisionByZero && !explanation.divisionByZero.isEmpty())
        return QStringLiteral("Деление на ноль: ") + explanation.divisionByZero;
    if (kind == FaultKind::InvalidOperation && !explanation.invalidOperation.isEmpty())
        return QStringLiteral("Недопустимая операция: ") + explanation.invalidOperation;

    if (kind == FaultKind::DivisionByZero)
        return QStringLiteral("Деление на ноль: на ноль делить нельзя");
    // Division by zero has already returned, so the division case here is zero by zero, as in 0/0
    // rather than 5/0.
    switch (fault.step()) {
    case Step::Division:
        return QStringLiteral("Недопустимая операция: делить ноль на ноль нельзя");
    case Step::SquareRoot:
        return QStringLiteral("Недопустимая операция: корень из отрицательного числа не извлекается");
    // Any other step still gets a text, so no path leaves the notice empty.
    default:
        return QStringLiteral("Недопустимая операция: результат не определён");
    }
}

}  // namespace shell
