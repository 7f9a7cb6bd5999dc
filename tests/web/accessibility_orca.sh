#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's page heard through the Orca screen reader, as a blind pupil
# hears it in a browser: Xvfb, IceWM, the accessibility bus, Orca speaking to
# ALSA's null device (tests/support/session.sh, as the desktop's Orca walk),
# and Debian's Chromium on that display, not headless, its accessibility on.
# accessibility_orca.py presses real keys (xdotool) and waits for the words
# Orca must say: the start prompt, the main page, a number typed into a box,
# a result, a fault notice, the help's text (once) and the farewell's texts.
#   tests/web/accessibility_orca.sh BUILD_DIR [--listen]
#   tests/web/accessibility_orca.sh --page FOLDER [--listen]
# Only one Orca may run on a machine: start_orca waits for another to end,
# and ctest runs this check under the resource lock "orca".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/session.sh"
if [ "${1:-}" = "--page" ]; then
    target=(--page "$(realpath "$2")")
    shift 2
else
    target=(--build "$(realpath "$1")")
    shift
fi

start_display
# IceWM gives the browser's window the keyboard, as a desktop does.
start_window_manager icewm
start_accessibility_bus
start_orca

if ! timeout 600 /usr/bin/python3 "$here/accessibility_orca.py" "$work/speech.log" "${target[@]}" "$@"; then
    if [ -n "${SCHOOLMATH_ORCA_LOGS:-}" ]; then
        mkdir -p "$SCHOOLMATH_ORCA_LOGS" && cp "$work/orca.log" "$work/speech.log" "$SCHOOLMATH_ORCA_LOGS/"
    fi
    exit 1
fi
