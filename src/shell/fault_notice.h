// How a handler's numeric fault is shown: a tooltip at the control concerned.
#pragma once

#include "numeric/number_text.h"

#include <QString>

class QWidget;

namespace shell {

QString faultNoticeText(numeric::FaultKind kind, const numeric::NumberLocale& locale);
void showFaultNotice(QWidget& control, numeric::FaultKind kind, const numeric::NumberLocale& locale);

}  // namespace shell
