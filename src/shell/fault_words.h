// SPDX-License-Identifier: GPL-3.0-or-later
// The fault notice's words: what the notice says of a handler's numeric
// fault, by the fault's kind and step and by what the window tells of it.
#pragma once

#include "numeric/number_text.h"

#include <QString>

namespace shell {

// What a window can tell, in its own words, of one of its steps when it
// fails: which of its numbers made it fail, for each kind it knows the cause
// of. An empty text leaves the notice's general words.
struct StepExplanation {
    QString divisionByZero;    // after «Деление на ноль: »
    QString invalidOperation;  // after «Недопустимая операция: »
};

// The notice's text: its opening phrase by the fault's kind, then what
// happened, by what the window tells of the step or else by the step.
QString faultNoticeText(const numeric::NumericFault& fault, const StepExplanation& explanation,
                        const numeric::NumberLocale& locale);

}  // namespace shell
