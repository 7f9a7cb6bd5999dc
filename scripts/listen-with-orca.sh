#!/usr/bin/env bash
# Listens to the program as a blind pupil would: the Orca screen reader runs
# headless (its speech logged, a throw-away home) under Xvfb with IceWM,
# and the program is driven by keyboard alone with xdotool: Ok on the start
# prompt, the main page's buttons, the calculator with 7 + 2, its result and
# its inert Sin. Prints every SPEECH OUTPUT line Orca logged.
#   scripts/listen-with-orca.sh [--program PATH] [LOG]
# Needs orca, icewm, xdotool, xvfb, at-spi2-core. Not part of ./test.sh.
set -euo pipefail
source "$(dirname "$0")/../tests/desktop/session.sh"
program="$(dirname "$0")/../build/schoolmath"
if [ "${1:-}" = "--program" ]; then program="$2"; shift 2; fi
program="$(realpath "$program")"
log="$(realpath -m "${1:-orca-speech.log}")"
cd "$(dirname "$0")/.."

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
icewm -c /dev/null >/dev/null 2>&1 &
pids+=($!)
start_accessibility_bus
orca --replace --debug-file="$work/orca.log" >/dev/null 2>&1 &
pids+=($!)
sleep 4

QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
pids+=($!)
sleep 3
step() { echo "-- $*" >>"$work/steps"; xdotool key --delay 150 "$@"; sleep 1.5; }
step space                       # Ok: the main page and the clock, shown last, active
step alt+Tab                     # back to the main page, through the window manager
step Tab Tab                     # to Калькулятор
step space                       # the calculator, the first number's box
xdotool type --delay 150 7; sleep 1
step Tab
xdotool type --delay 150 2; sleep 1
step Tab Tab                     # past the result box to +
step space                       # 7 + 2
step shift+Tab                   # back to the result box
step Tab Tab Tab Tab Tab Tab Tab # past - * \ and На главную to Sin
sleep 1

grep -o "SPEECH OUTPUT: .*" "$work/orca.log" | tee "$log"
