#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a browser check on an X display of its own (Xvfb, as
# tests/support/session.sh starts it for the desktop's checks), in a
# throw-away home: Firefox draws WebGL only where DISPLAY names an X server,
# and WebKitGTK's MiniBrowser opens a window on it.
#   tests/web/walk-engine.sh walk.py --engine firefox --page FOLDER ...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
SCHOOLMATH_SESSION_BUS=0 source "$here/../support/session.sh"
start_display
/usr/bin/python3 "$here/$1" "${@:2}"
