// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with what the shell sees: its own headers are found.
#include "shell/form.h"
#include "numeric/number_text.h"
