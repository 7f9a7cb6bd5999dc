#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Walks the program by keyboard alone with the Orca screen reader listening,
# as a blind pupil would: Xvfb, IceWM, the accessibility bus, Orca speaking
# to ALSA's null device, and the program on X11; orca_walk.py presses the
# keys and waits for what Orca says at each step, from the start prompt to
# the end of the program.
#   tests/desktop/orca.sh PROGRAM [--listen]
# Up to three walks, each in a session of its own: on a loaded machine
# IceWM was seen to miss an Alt+Tab that xdotool sent (no window changed,
# Orca heard only the keys). A fault of the program fails every walk; each
# failed walk prints what Orca said.
# With --listen it walks once, prints what Orca said at every step and goes
# on where a step's words do not come (to hear what an older build says):
#   tests/desktop/orca.sh build/schoolmath --listen | tee orca-speech.log
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${SCHOOLMATH_ORCA_WALK:-}" ] && [ "${2:-}" != --listen ]; then
    for walk in 1 2 3; do
        SCHOOLMATH_ORCA_WALK=$walk "$0" "$@" && exit 0
        [ "$walk" -lt 3 ] || { echo "the Orca walk failed three times" >&2; exit 1; }
        echo "== the Orca walk failed (walk $walk of 3); walking again"
    done
fi
source "$here/../support/session.sh"
program="$(realpath "$1")"
shift

start_display
start_window_manager icewm

start_accessibility_bus
start_orca
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# Every step waits at most 15 s for its words; the whole walk takes about 35 s.
if ! timeout 600 /usr/bin/python3 "$here/orca_walk.py" "$work/speech.log" "$program_pid" "$@"; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    # Orca's own log, to see why it said what it said.
    if [ -n "${SCHOOLMATH_ORCA_LOGS:-}" ]; then
        mkdir -p "$SCHOOLMATH_ORCA_LOGS" && cp "$work/orca.log" "$work/speech.log" "$SCHOOLMATH_ORCA_LOGS/"
    fi
    exit 1
fi
