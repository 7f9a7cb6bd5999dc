# SPDX-License-Identifier: GPL-3.0-or-later
# The one place that starts what the checks and the benchmarks run the
# program in. Sourced with no arguments, before anything else, it runs the
# caller again inside a session bus of its own (dbus-run-session; not with
# SCHOOLMATH_SESSION_BUS=0), then gives it a throw-away home and runtime
# folder ($work) and the clean-up of what it starts. Then, on demand:
#   start_display            an X display (Xvfb) as DISPLAY
#   start_window_manager WM  icewm, openbox, xfwm4 or metacity on it
#   start_weston NAME ...    a Wayland display (weston, headless)
#   stop_display             ends the program's display and its manager
#   start_accessibility_bus  the accessibility bus, as with a screen reader
#   start_orca               the Orca screen reader on that bus
#   start_wine_prefix        a Wine prefix of its own as WINEPREFIX
#   forget_qt_settings       no QT_* of the caller reaches the program
# The browser is started by tests/web/chromium.py alone.

if [ -z "${SCHOOLMATH_OWN_SESSION:-}" ] && [ "${SCHOOLMATH_SESSION_BUS:-1}" = 1 ]; then
    # dbus-daemon's complaint that it may not raise its limit of files is
    # no finding of the caller's.
    SCHOOLMATH_OWN_SESSION=1 exec dbus-run-session -- "$(realpath "$0")" "$@" \
        2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/schoolmath-session-XXXXXX")"
pids=()
wine_prefix_made=
cleanup() {
    [ -z "$wine_prefix_made" ] || /usr/lib/wine/wineserver -k 2>/dev/null || true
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

# An X display of its own (Xvfb), whichever number is free, as DISPLAY;
# its process is xvfb_pid. One display at a time: stop_display ends it.
start_display() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    manager_pid=
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$work/display")"
    unset WAYLAND_DISPLAY
}

# start_window_manager NAME: the window manager on the display, with its
# built-in settings (IceWM's Alt+Tab, Alt+F4 and the rest of its keys; no
# compositing of xfwm4's); returns once it has announced itself on the
# root window, 1 when it does not within 10 s. Its process is manager_pid.
start_window_manager() {
    case "$1" in
        icewm) icewm -c /dev/null >"$work/$1.log" 2>&1 & ;;
        openbox) openbox >"$work/$1.log" 2>&1 & ;;
        xfwm4) xfwm4 --compositor=off >"$work/$1.log" 2>&1 & ;;
        metacity) metacity --replace >"$work/$1.log" 2>&1 & ;;
        *) echo "no such window manager here: $1" >&2; return 2 ;;
    esac
    manager_pid=$!
    pids+=("$manager_pid")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "$1 did not start" >&2
    return 1
}

# start_weston NAME [weston options...]: weston's headless compositor, its
# socket as WAYLAND_DISPLAY, its process weston_pid, its log
# $work/weston-NAME.log; where it cannot start, says so and returns 1.
start_weston() {
    local name="$1"; shift
    local socket="wl-schoolmath-$$-$name"
    weston --backend=headless-backend.so --use-pixman --socket="$socket" --width=1280 --height=1024 \
        --idle-time=0 "$@" >"$work/weston-$name.log" 2>&1 &
    weston_pid=$!
    pids+=("$weston_pid")
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && { export WAYLAND_DISPLAY="$socket"; return 0; }
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "SKIP: weston cannot start here (its log: $(tail -n 3 "$work/weston-$name.log" | tr '\n' ' '))"
    return 1
}

# Ends the display and its window manager.
stop_display() {
    kill ${manager_pid:+"$manager_pid"} "$xvfb_pid" 2>/dev/null || true
    wait ${manager_pid:+"$manager_pid"} "$xvfb_pid" 2>/dev/null || true
    manager_pid=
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

# A Wine prefix of its own, made without a display (so that Wine opens no
# window for it), as WINEPREFIX; Wine's server has ended when it returns, so
# that Wine starts again on whatever display is made afterwards.
start_wine_prefix() {
    export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine_prefix_made=1
    local started=$SECONDS
    DISPLAY= /usr/lib/wine/wine64 wineboot --init >"$work/wineboot.log" 2>&1 \
        || { cat "$work/wineboot.log"; echo "Wine could not make its prefix" >&2; return 1; }
    /usr/lib/wine/wineserver -w
    echo "   Wine prefix ready in $((SECONDS - started)) s"
}

# Nothing of the caller's Qt settings (./test.sh runs offscreen) reaches the
# program: Wine would hand them on.
forget_qt_settings() {
    local name
    for name in $(compgen -e); do
        case "$name" in QT_*|WINEQT_*) unset "$name" ;; esac
    done
}
