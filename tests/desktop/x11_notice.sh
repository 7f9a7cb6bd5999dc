#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fault notice on X11 under window managers with no compositing manager
# (IceWM, Openbox), each on its own Xvfb: real clicks and keys, the notice
# read back from the root window after each fault (x11_notice.py).
#   tests/desktop/x11_notice.sh PROGRAM [MANAGER...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/session.sh"
program="$(realpath "$1")"; shift
managers=("$@")
[ ${#managers[@]} -gt 0 ] || managers=(icewm openbox)

for manager in "${managers[@]}"; do
    start_display
    start_window_manager "$manager"
    # No compositing manager: nobody owns the screen's _NET_WM_CM_S0.
    if xprop -root | grep -q _NET_WM_CM_S0; then echo "a compositing manager runs" >&2; exit 1; fi
    QT_QPA_PLATFORM=xcb "$program" >"$work/program-$manager.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    if ! /usr/bin/python3 "$here/x11_notice.py" "$manager"; then
        cat "$work/program-$manager.log" >&2
        exit 1
    fi
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    stop_display
done
