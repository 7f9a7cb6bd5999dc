#include "shell/fault_notice.h"

#include <QToolTip>
#include <QWidget>

namespace shell {

QString faultNoticeText(numeric::FaultKind kind, const numeric::NumberLocale& locale)
{
    switch (kind) {
    case numeric::FaultKind::NotANumber:
        return QStringLiteral("Здесь нужно число, например 2") + QString::fromStdString(locale.decimalSeparator)
               + QLatin1Char('5');
    case numeric::FaultKind::Overflow:
        return QStringLiteral("Слишком большое число: результат вышел за пределы вычислений");
    case numeric::FaultKind::DivisionByZero:
        return QStringLiteral("Деление на ноль");
    case numeric::FaultKind::InvalidOperation:
        return QStringLiteral("Недопустимая операция: корень из отрицательного числа или ноль, делённый на ноль");
    }
    return {};
}

void showFaultNotice(QWidget& control, numeric::FaultKind kind, const numeric::NumberLocale& locale)
{
    const QPoint below(0, control.height());
    QToolTip::showText(control.mapToGlobal(below), faultNoticeText(kind, locale), &control);
}

}  // namespace shell
