#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the program on X11 under its own Xvfb with the accessibility bus up,
# as a desktop with a screen reader would, and drives it through AT-SPI
# alone (read_windows.py); then stops it for some seconds and reads the
# clock again (clock_after_stop.py), and closes its windows
# (end_program.py): it must end by itself with status 0 and, in a build
# with the sanitizers, nothing reported. Where only LeakSanitizer's tracer
# crashed at that exit (nothing reported, no check made), it ends with
# status 75 (tests/support/sanitizer-run.sh --again-on-75 runs it once more).
#   tests/desktop/atspi.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/session.sh"
program="$(realpath "$1")"

start_display

start_accessibility_bus
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

failed() {
    echo "FAIL: $1" >&2
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    exit 1
}
/usr/bin/python3 "$here/read_windows.py" || failed "read through AT-SPI"
/usr/bin/python3 "$here/clock_after_stop.py" "$program_pid" || failed "the clock after a stop"

# Its windows closed as by their close boxes, the program ends by itself;
# a build with the sanitizers reports what it found at its exit.
/usr/bin/python3 "$here/end_program.py" || failed "ending it"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && failed "nothing is visible, yet the program runs on"
status=0
wait "$program_pid" || status=$?
if [ "$status" != 0 ] && "$here/../support/sanitizer-run.sh" --tracer-crash-only "$work/program.log"; then
    # Its check at exit was not made.
    echo "LeakSanitizer's tracer crashed at the program's exit" >&2
    cat "$work/program.log" >&2
    exit 75
fi
[ "$status" = 0 ] || failed "the program ended with status $status"
! grep -qE 'ERROR: (Leak|Address)Sanitizer|runtime error:' "$work/program.log" || failed "the sanitizers reported"
echo "the program ended by itself, status 0"
