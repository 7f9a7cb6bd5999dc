#!/usr/bin/env bash
# Runs the program on X11 under its own Xvfb with the accessibility bus up,
# as a desktop with a screen reader would, and drives it through AT-SPI
# alone (read_windows.py); then stops it for some seconds and reads the
# clock again (clock_after_stop.py).
#   tests/desktop/atspi.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
program="$(realpath "$1")"

# A display of its own, whichever number is free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY

start_accessibility_bus
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
pids+=($!)

if ! /usr/bin/python3 "$here/read_windows.py" \
    || ! /usr/bin/python3 "$here/clock_after_stop.py" "${pids[-1]}"; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    exit 1
fi
