// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with what the shell sees: a window's header must not be
// found (the build of this file is expected to fail on that include).
#include "shell/form.h"
#include "calculations/quadratic_window.h"
