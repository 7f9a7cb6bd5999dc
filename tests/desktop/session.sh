# SPDX-License-Identifier: GPL-3.0-or-later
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
    stop_speech_server
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# No desktop settings of the machine leak in.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# An X display of its own (Xvfb), whichever number is free, as DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$work/display")"
    unset WAYLAND_DISPLAY
}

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

# Starts the Orca screen reader on the accessibility bus (start it first),
# speaking to ALSA's null device: without a sound server speech-dispatcher
# stops answering and Orca hangs on its first utterance. Everything Orca
# says is appended, one line and at once, to $work/speech.log; returns once
# Orca has said that it is on. Orca refuses to start beside another Orca of
# the same user (and `orca --replace` would end that one), so when another
# runs, as a second test run on the machine would, it waits for it to end.
start_orca() {
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$HOME/.local/share/orca"
    cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultModule espeak-ng
DefaultLanguage "ru"
Timeout 5
CONF
    # Orca loads this at start: its speech log, which it keeps in memory
    # only, goes to a file too, flushed line by line.
    cat >"$HOME/.local/share/orca/orca-customizations.py" <<PY
import logging
_speech = logging.FileHandler("$work/speech.log", encoding="utf-8")
_speech.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(_speech)
PY
    : >"$work/speech.log"
    local attempt
    for attempt in $(seq 60); do
        if pgrep -u "$(id -u)" -x orca >/dev/null; then
            [ "$attempt" -eq 1 ] && echo "waiting for another Orca of this user to end"
            sleep 5
            continue
        fi
        # In English, whatever the machine's language: the tests read what it says.
        LANGUAGE=C LC_MESSAGES=C.UTF-8 orca --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
        orca_pid=$!
        pids+=("$orca_pid")
        local _
        for _ in $(seq 300); do
            grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/speech.log" 2>/dev/null && return 0
            kill -0 "$orca_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$orca_pid" 2>/dev/null; then
            echo "Orca did not say that it is on within 30 s" >&2
            tail -n 30 "$work/orca.log" >&2
            return 1
        fi
        # It ended at once: another Orca started meanwhile. Try again.
        cat "$work/orca.out"
    done
    echo "Orca did not start: another Orca of this user kept running" >&2
    return 1
}

# Ends the speech server that Orca started in this session's runtime folder.
stop_speech_server() {
    local pidfile="$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid"
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
}
