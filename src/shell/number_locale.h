// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numeric/number_text.h"

#include <QLocale>

namespace shell {

// The separators the number conversions use, taken from a Qt locale.
numeric::NumberLocale numberLocaleFrom(const QLocale& locale);

}  // namespace shell
