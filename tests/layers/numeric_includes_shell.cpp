// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with what the numeric layer sees: no header of the shell is
// found (the build of this file is expected to fail on that include).
#include "numeric/number_text.h"
#include "shell/form.h"
