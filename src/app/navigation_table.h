// SPDX-License-Identifier: GPL-3.0-or-later
// The program's moves between windows: every handler whose actions only
// show, hide, minimise or unload windows, as one table of rows.
#pragma once

#include "shell/navigation.h"

namespace app {

// Rows 1 to 25, in this order; it lives as long as the program.
const shell::NavigationTable& navigationTable();

}  // namespace app
