#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fault notice on X11 under window managers with no compositing manager
# (IceWM, Openbox), each on its own Xvfb: real clicks and keys, the notice
# read back from the root window after each fault (x11_notice.py).
#   tests/desktop/x11_notice.sh PROGRAM [MANAGER...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
program="$(realpath "$1")"; shift
managers=("$@")
[ ${#managers[@]} -gt 0 ] || managers=(icewm openbox)
unset WAYLAND_DISPLAY

for manager in "${managers[@]}"; do
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display-$manager" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    for _ in $(seq 50); do [ -s "$work/display-$manager" ] && break; sleep 0.1; done
    [ -s "$work/display-$manager" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display-$manager")"
    case "$manager" in
        icewm) icewm -c /dev/null >/dev/null 2>&1 & ;;
        openbox) openbox >/dev/null 2>&1 & ;;
        *) echo "no such manager here: $manager" >&2; exit 2 ;;
    esac
    manager_pid=$!
    pids+=("$manager_pid")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then :; else
        echo "$manager did not start" >&2; exit 1
    fi
    # No compositing manager: nobody owns the screen's _NET_WM_CM_S0.
    if xprop -root | grep -q _NET_WM_CM_S0; then echo "a compositing manager runs" >&2; exit 1; fi
    QT_QPA_PLATFORM=xcb "$program" >"$work/program-$manager.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    if ! /usr/bin/python3 "$here/x11_notice.py" "$manager"; then
        cat "$work/program-$manager.log" >&2
        exit 1
    fi
    kill "$program_pid" "$manager_pid" "$xvfb_pid" 2>/dev/null || true
    wait "$program_pid" "$manager_pid" "$xvfb_pid" 2>/dev/null || true
done
