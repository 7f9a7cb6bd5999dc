#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in Wayland sessions, each in weston's headless compositor,
# started as a user would (no QT_QPA_PLATFORM):
#  1. with XWayland beside Wayland: the start prompt is an X window near its
#     stored place; with QT_QPA_PLATFORM=wayland set by the user it is not;
#  2. Wayland alone: driven through AT-SPI, seen through weston's
#     screenshots (wayland_drive.py), the calculator's fault notices each
#     beside its box (wayland_notice.py), and Cancel ends it.
# Skips, saying so, only where weston cannot start.
#   tests/desktop/wayland.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/session.sh"
program="$(realpath "$1")"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# The start prompt's title and the stored place of its client area, in pixels.
descriptions="$here/../support/descriptions.py"
prompt_title="$(/usr/bin/python3 "$descriptions" --title startPrompt)"
read -r prompt_left prompt_top < <(/usr/bin/python3 "$descriptions" | sed -n 's/^window|startPrompt|[^|]*|//p')
[ -n "$prompt_title" ] && [ -n "$prompt_top" ] || { echo "FAIL: no start prompt in $descriptions" >&2; exit 1; }
# Weston's frame around an X window shifts it by its border and title bar.
frame_allowance=40

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# ---- 1. Wayland with XWayland
echo "-- weston with XWayland"
# XWayland puts its socket there; on a fresh machine it may not exist yet.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; } 2>/dev/null || true
if [ ! -d /tmp/.X11-unix ]; then
    echo "SKIP: weston cannot start XWayland here: /tmp/.X11-unix is missing and cannot be made (make it, mode 1777)"
elif start_weston x --xwayland; then
    display=""
    for _ in $(seq 100); do
        display="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston-x.log")"
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { cat "$work/weston-x.log"; echo "FAIL: weston started no XWayland" >&2; exit 1; }
    export DISPLAY="$display"
    # Weston starts XWayland and its window manager on the first X client; a
    # window mapped before the manager runs is placed by weston's own policy.
    # Wait until the manager announces itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done

    # The program asks for its stored place in the window's size hints;
    # weston's window manager grants it, but now and then (a race inside
    # weston between the window's creation and its first map) places the
    # window by its own policy instead. The hint is checked every time; the
    # place must be granted in one of three starts.
    placed=""
    for attempt in 1 2 3; do
        "$program" >"$work/program-x.log" 2>&1 &
        program_pid=$!
        # The window exists before the compositor has placed it: read its
        # place once it is mapped and two readings agree.
        place="" last=""
        for _ in $(seq 100); do
            place="$(xwininfo -name "$prompt_title" 2>/dev/null | grep -q 'Map State: IsViewable' \
                     && xwininfo -name "$prompt_title" 2>/dev/null \
                        | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' | tr '\n' ' ')" || true
            [ -n "$place" ] && [ "$place" = "$last" ] && break
            last="$place"
            sleep 0.2
        done
        hints="$(xprop -name "$prompt_title" WM_NORMAL_HINTS 2>/dev/null)" || true
        stop "$program_pid"
        [ -n "$place" ] || { cat "$work/program-x.log"; echo "FAIL: the start prompt is no X window on XWayland ($DISPLAY)" >&2; exit 1; }
        grep -q "specified location: $prompt_left, $prompt_top" <<<"$hints" \
            || { echo "$hints"; echo "FAIL: the start prompt does not ask for its stored place" >&2; exit 1; }
        read -r x y <<<"$place"
        echo "start prompt: X window at $x,$y on $DISPLAY, asking for its stored place $prompt_left,$prompt_top"
        if [ $((x - prompt_left)) -ge 0 ] && [ $((x - prompt_left)) -le $frame_allowance ] \
           && [ $((y - prompt_top)) -ge 0 ] && [ $((y - prompt_top)) -le $frame_allowance ]; then
            placed=1
            break
        fi
        echo "   weston placed it by its own policy; starting it again"
    done
    [ -n "$placed" ] || { echo "FAIL: the start prompt is not near its stored place" >&2; exit 1; }

    # The user's choice of platform wins.
    QT_QPA_PLATFORM=wayland "$program" >"$work/program-w.log" 2>&1 &
    program_pid=$!
    sleep 3
    kill -0 "$program_pid" 2>/dev/null || { cat "$work/program-w.log"; echo "FAIL: it did not run on Wayland when asked" >&2; exit 1; }
    if xwininfo -name "$prompt_title" >/dev/null 2>&1; then
        echo "FAIL: QT_QPA_PLATFORM=wayland was overruled: the prompt is an X window" >&2
        exit 1
    fi
    stop "$program_pid"
    echo "with QT_QPA_PLATFORM=wayland set it runs on Wayland"
    stop "$weston_pid"
    unset DISPLAY WAYLAND_DISPLAY
fi

# ---- 2. Wayland alone
echo "-- weston without X11"
if start_weston native --debug; then
    start_accessibility_bus
    # Weston's headless output has no seat; Qt's input method for Wayland
    # then fails on the first key, so the plain compose one is used.
    export QT_IM_MODULE=compose
    "$program" >"$work/program-n.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    if ! /usr/bin/python3 "$here/wayland_drive.py"; then
        cat "$work/program-n.log" >&2
        exit 1
    fi
    stop "$program_pid"

    # Three faults at three boxes of the calculator: each notice beside its box.
    "$program" >"$work/program-f.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    if ! /usr/bin/python3 "$here/wayland_notice.py"; then
        cat "$work/program-f.log" >&2
        exit 1
    fi
    stop "$program_pid"

    "$program" >"$work/program-c.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    /usr/bin/python3 "$here/wayland_drive.py" cancel
    for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program_pid" 2>/dev/null; then
        echo "FAIL: after Cancel nothing is visible, yet the program runs on" >&2
        exit 1
    fi
    echo "after Cancel the program ended"
    stop "$weston_pid"
fi
