#!/usr/bin/env bash
# Runs the program on X11 under its own Xvfb with the accessibility bus up,
# as a desktop with a screen reader would, and drives it through AT-SPI
# alone (read_windows.py).
#   tests/desktop/atspi.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
program="$(realpath "$1")"

start_display

start_accessibility_bus
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
pids+=($!)

if ! /usr/bin/python3 "$here/read_windows.py"; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    exit 1
fi
