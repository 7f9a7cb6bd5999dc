# Sourced by the desktop tests, with no arguments, before anything else:
# runs the caller again inside a session bus of its own (dbus-run-session),
# then gives it a throw-away home and runtime folder, the clean-up of what
# it starts, and the accessibility bus of a desktop with a screen reader.

if [ -z "${SCHOOLMATH_OWN_SESSION:-}" ]; then
    SCHOOLMATH_OWN_SESSION=1 exec dbus-run-session -- "$(realpath "$0")" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# No desktop settings of the machine leak in.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# Starts the accessibility bus and does what a screen reader does when it
# starts: tells every program that assistive technology is listening.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
    pids+=($!)
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
            >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the accessibility bus did not start" >&2
    cat "$work/bus.log" >&2
    return 1
}
