#!/usr/bin/env bash
# Runs the program on X11 under its own Xvfb and session bus with the
# accessibility bus up, as a desktop with a screen reader would, and drives
# it through AT-SPI alone (read_windows.py).
#   tests/atspi/run.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "$1")"

if [ -z "${SCHOOLMATH_ATSPI_SESSION:-}" ]; then
    export SCHOOLMATH_ATSPI_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, whichever number is free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# A throw-away home and runtime folder, so that no desktop settings leak in.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
pids+=($!)
# What a screen reader does when it starts: tell every program that
# assistive technology is listening.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
        >/dev/null 2>&1 && break
    sleep 0.1
done

unset WAYLAND_DISPLAY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
pids+=($!)

if ! /usr/bin/python3 "${SCHOOLMATH_ATSPI_SCRIPT:-$here/read_windows.py}"; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
    exit 1
fi
