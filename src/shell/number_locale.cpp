// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/number_locale.h"

namespace shell {

// Gives Qt's separators as UTF-8 strings, decimal point first, then group separator.
numeric::NumberLocale numberLocaleFrom(const QLocale& locale)
{
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace shell
