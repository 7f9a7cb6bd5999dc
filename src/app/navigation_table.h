// SPDX-License-Identifier: GPL-3.0-or-later
// The program's moves between windows: every handler whose actions only
// show, hide, minimise or unload windows, as one table of rows.
#pragma once

#include "shell/navigation.h"

namespace app {

// Its rows in the order of navigation_table.cpp; it lives as long as the program.
const shell::NavigationTable& navigationTable();

}  // namespace app
