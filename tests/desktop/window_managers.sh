#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the program under several X11 window managers, each on its own Xvfb,
# and checks from outside (xdotool, xprop, xwininfo, real clicks and keys)
# what the window layer relies on:
#   place     every window's client area at its stored place, the frame
#             around it (the help window has none: the manager places it)
#   buttons   the title-bar hints each window gives (_MOTIF_WM_HINTS) and
#             what the manager then allows (_NET_WM_ALLOWED_ACTIONS); the
#             calculator's hints the same after it was minimised and restored
#   minimise  the calculator's "На главную" minimises it, "Калькулятор"
#             leaves it minimised, the task bar's activation restores it
#   close     a click on the calculator's close box unloads it (its X window
#             is destroyed, not hidden)
#   alt-f4    Alt+F4 unloads the help window and the clock
#   end       with nothing visible any more the program ends: after the
#             clock is closed, and (a second run) after Exit and a click on
#             the farewell window
# Screenshots of each step go to OUTPUT_DIR/<manager>-<step>.png; look at
# them for the buttons each manager draws.
#   tests/desktop/window_managers.sh [--program PATH] [OUTPUT_DIR] [MANAGER...]
# Managers: icewm openbox xfwm4 metacity (default: all four). A build with
# the sanitizers reports at the program's exit; what it reports is a
# difference too.
# The build with the sanitizers runs it for icewm and for openbox (ctest -L
# sanitize in build-sanitize/); all four are a check of the desktops by hand
# (docs/desktops.md).
set -uo pipefail
source "$(dirname "$0")/../support/session.sh"
cd "$(dirname "$0")/../.."
program=build/schoolmath
if [ "${1:-}" = "--program" ]; then program="$2"; shift 2; fi
program="$(realpath "$program")"
output="${1:-check-window-managers}"; [ $# -gt 0 ] && shift
mkdir -p "$output"
managers=("$@")
[ ${#managers[@]} -gt 0 ] || managers=(icewm openbox xfwm4 metacity)

for tool in xdotool xprop xwininfo Xvfb import python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xdotool x11-utils xvfb imagemagick)" >&2; exit 2; }
done

# Each window by its role in the code (tests/support/descriptions.sh).
source "$(dirname "$0")/../support/descriptions.sh"
load_descriptions || exit 2

results=()
record() { results+=("$manager|$1|$2"); echo "  [$1] $2"; }

# The viewable X window of a window (by its role), waiting for it to be shown.
shown() {
    local id
    for _ in $(seq 60); do
        for id in $(xdotool search --name "${title[$1]}" 2>/dev/null); do
            xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
client_place() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' | tr '\n' ' ' | sed 's/ $//'; }
extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' '; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
exists() { xwininfo -id "$1" >/dev/null 2>&1; }
shot() { import -window root "$output/$manager-$1.png" 2>/dev/null || true; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p' | sed 's/_NET_WM_ACTION_//g'; }
motif() { xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p'; }
yes_no() { "$@" && echo yes || echo no; }

# press ROLE CONTROL: a real click in the middle of the control.
press() {
    local id
    id="$(shown "$1")" || { record place "${name[$1]} not on the screen to press $2: DIFFERS"; return 1; }
    sleep 0.3  # a window just mapped may not take a click yet
    xdotool mousemove --window "$id" ${centre[$1/$2]} click 1
    sleep 0.6
}

# pushed_below_top "X Y" "STORED_X STORED_Y" "L,R,T,B": the frame would
# have stood above the screen and stands at its top edge instead.
pushed_below_top() {
    local x y sx sy top
    read -r x y <<<"$1"; read -r sx sy <<<"$2"
    IFS=, read -r _ _ top _ <<<"${3:-0,0,0,0}"
    [ "$x" = "$sx" ] && [ $((sy - top)) -lt 0 ] && [ "$y" = "$top" ]
}

# check ROLE: the window is shown, its client area at its stored place; its hints.
check() {
    local id at frame
    id="$(shown "$1")" || { record place "${name[$1]} never shown: DIFFERS"; return 1; }
    at="$(client_place "$id")"; frame="$(extents "$id")"
    if [ "${place[$1]}" = "-" ]; then
        record place "${name[$1]} client at $at, placed by the manager (frame ${frame:-none})"
    elif [ "$at" = "${place[$1]}" ]; then
        record place "${name[$1]} client at $at as stored (frame l,r,t,b ${frame:-none})"
    elif pushed_below_top "$at" "${place[$1]}" "$frame"; then
        record place "${name[$1]} client at $at, stored ${place[$1]}: pushed down so that its title bar is on the screen, the manager's policy"
    else
        record place "${name[$1]} client at $at, stored ${place[$1]} (frame l,r,t,b ${frame:-none}): DIFFERS"
    fi
    record buttons "${name[$1]}: motif $(motif "$id"); allowed $(allowed "$id")"
    shot "${name[$1]}"
}

# start_run: the program on a display of its own under the manager.
start_run() {
    start_display || exit 2
    start_window_manager "$manager" || true
    sleep 0.5
    QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
}

end_run() {
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    stop_display
    # A build with the sanitizers reports at its exit.
    if grep -qE 'ERROR: (Leak|Address)Sanitizer|runtime error:' "$work/program.log"; then
        record sanitizers "the program's run reported: DIFFERS"
        cat "$work/program.log"
    elif tests/support/sanitizer-run.sh --tracer-crash-only "$work/program.log"; then
        tracer_crashed=yes
    fi
}

# session FUNCTION: one run of the program, from start_run to end_run.
# Where only LeakSanitizer's tracer crashed at the program's exit, the check
# at exit was not made: what the run recorded is dropped and it runs once
# more, and that run decides.
session() {
    local kept=${#results[@]} run
    for run in 1 2; do
        tracer_crashed=
        "$1"
        [ -n "$tracer_crashed" ] || return 0
        if [ "$run" = 1 ]; then
            results=("${results[@]:0:kept}")
            echo "  LeakSanitizer's tracer crashed at the program's exit; running this session once more"
        else
            record sanitizers "LeakSanitizer's tracer crashed at the program's exit again, no check made: DIFFERS"
        fi
    done
}

expect_end() {  # expect_end WHAT
    for _ in $(seq 30); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program_pid" 2>/dev/null; then
        record end "$1: nothing visible, yet the program runs on: DIFFERS"
    else
        record end "$1: nothing visible, the program ended"
    fi
}

# close_with_keys ROLE: Alt+F4 on it, which must unload it.
close_with_keys() {
    local id; id="$(shown "$1")" || return 1
    xdotool windowactivate --sync "$id" 2>/dev/null; sleep 0.4
    xdotool key alt+F4; sleep 0.8
    if exists "$id"; then
        record alt-f4 "Alt+F4 left ${name[$1]} $(viewable "$id" && echo shown || echo hidden): DIFFERS"
        xdotool windowclose "$id" 2>/dev/null || true
    else
        record alt-f4 "Alt+F4 unloads ${name[$1]}"
    fi
}

check_calculator() {
    local calc main own state
    press mainPage Command3                                                     # Калькулятор
    check calculator || return
    calc="$(shown calculator)"; own="$(motif "$calc")"
    press calculator Forrm2                                                     # На главную
    sleep 0.4
    state="$(wm_state "$calc")"
    if [ "$state" = Iconic ] && ! viewable "$calc" && main="$(shown mainPage)"; then
        record minimise "На главную: calculator $state, main page shown"
    else
        record minimise "На главную: calculator $state, viewable $(yes_no viewable "$calc"): DIFFERS"
    fi
    shot "${name[calculator]}-minimised"
    press mainPage Command3                                                     # Калькулятор again
    sleep 0.4
    state="$(wm_state "$calc")"
    if [ "$state" = Iconic ] && ! viewable "$main"; then
        record minimise "Калькулятор: main page hidden, calculator stays $state"
    else
        record minimise "Калькулятор: calculator $state, main page viewable $(yes_no viewable "$main"): DIFFERS"
    fi
    xdotool windowactivate "$calc" 2>/dev/null; sleep 0.8       # as a task bar asks
    if viewable "$calc" && [ "$(wm_state "$calc")" = Normal ]; then
        record minimise "the task bar restores it, client at $(client_place "$calc")"
    else
        record minimise "the task bar could not restore it ($(wm_state "$calc")): DIFFERS"
    fi
    if [ "$(motif "$calc")" = "$own" ]; then
        record buttons "${name[calculator]} restored with its own hints"
    else
        record buttons "${name[calculator]} restored with hints $(motif "$calc"), its own $own: DIFFERS"
    fi
    shot "${name[calculator]}-restored"

    # The close box: the rightmost button, near the frame's top right corner.
    local right top width
    IFS=, read -r _ right top _ <<<"$(extents "$calc")"
    width="$(xwininfo -id "$calc" | sed -n 's/.*Width: *//p')"
    xdotool mousemove --window "$calc" $((width + ${right:-0} - 10)) $((-${top:-0} / 2)) click 1
    sleep 0.8
    if exists "$calc"; then
        record close "a click on the close box left the calculator $(viewable "$calc" && echo shown || echo hidden): DIFFERS"
        xdotool windowclose "$calc" 2>/dev/null || true
    else
        record close "a click on the close box unloads the calculator"
    fi
}

walk_session() {
    start_run
    echo "== $manager $version on $DISPLAY"
    check startPrompt && press startPrompt Command1                             # Ok
    check mainPage
    check clock
    # Each tool from the main page and back with its "На главную".
    press mainPage Command1 && check pythagoras && press pythagoras Command1
    press mainPage Command2 && check quadratic && press quadratic Forrm2
    press mainPage Command4 && check figureChooser
    press figureChooser Command1 && check triangle && press triangle Command2   # К выбору
    press figureChooser Command2 && check rectangle && press rectangle Command2
    press figureChooser Command3 && check trapezoid && press trapezoid Command1  # На главную
    press mainPage Help && check helpHub
    press helpHub Help1 && check quadraticHelp && close_with_keys quadraticHelp
    press helpHub Command1
    check_calculator
    close_with_keys clock
    expect_end "the clock closed"                                               # the prompt and main page stay hidden
    end_run
}

exit_session() {
    start_run
    press startPrompt Command1 && press mainPage Command6                       # Ok, Exit
    check farewell
    xdotool mousemove --window "$(shown farewell)" 10 10 click 1                # the back label
    expect_end "Exit, then a click on the farewell window"
    end_run
}

check_manager() {
    version="$(dpkg-query -W -f='${Version}' "$manager" 2>/dev/null)"
    results+=("$manager|version|$version")
    session walk_session
    session exit_session
}

for manager in "${managers[@]}"; do
    if ! command -v "$manager" >/dev/null; then
        echo "== $manager: not installed (apt-get install $manager), skipped"
        continue
    fi
    check_manager
done

echo
echo "== summary (lines with DIFFERS need a look)"
printf '%s\n' "${results[@]}" | column -t -s '|'
! printf '%s\n' "${results[@]}" | grep -q DIFFERS
