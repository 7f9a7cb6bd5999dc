// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled with what the shell sees: the browser's desktop must not be
// found (the build of this file is expected to fail on that include).
#include "shell/form.h"
#include "browser/desktop.h"
