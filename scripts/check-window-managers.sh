#!/usr/bin/env bash
# Runs the program under several X11 window managers, each on its own Xvfb,
# and checks from outside (xdotool, xprop, xwininfo, real clicks and keys)
# what the window layer relies on:
#   place     the start prompt's, main page's, clock's and calculator's client
#             areas at their stored places, the frame around them
#   buttons   the title-bar hints each window gives (_MOTIF_WM_HINTS) and
#             what the manager then allows (_NET_WM_ALLOWED_ACTIONS); the
#             calculator's hints the same after it was minimised and restored
#   minimise  the calculator's "На главную" minimises it, "Калькулятор"
#             leaves it minimised, the task bar's activation restores it
#   close     a click on the calculator's close box unloads it (its X window
#             is destroyed, not hidden)
#   alt-f4    Alt+F4 on the clock unloads it
#   end       with nothing visible any more the program ends
# Screenshots of each step go to OUTPUT_DIR/<manager>-<step>.png.
#   scripts/check-window-managers.sh [--program PATH] [OUTPUT_DIR] [MANAGER...]
# Managers: icewm openbox xfwm4 metacity (default: all that are installed).
# Not part of ./test.sh: a manual check of the desktops (docs/desktops.md).
set -uo pipefail
cd "$(dirname "$0")/.."
program=build/schoolmath
if [ "${1:-}" = "--program" ]; then program="$2"; shift 2; fi
program="$(realpath "$program")"
output="${1:-check-window-managers}"; [ $# -gt 0 ] && shift
mkdir -p "$output"
managers=("$@")
[ ${#managers[@]} -gt 0 ] || managers=(icewm openbox xfwm4 metacity)

if [ -z "${SCHOOLMATH_OWN_SESSION:-}" ]; then
    SCHOOLMATH_OWN_SESSION=1 exec dbus-run-session -- "$0" --program "$program" "$output" "${managers[@]}"
fi

for tool in xdotool xprop xwininfo Xvfb import; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xdotool x11-utils xvfb imagemagick)" >&2; exit 2; }
done

# Stored places (twips / 15) of the client areas.
declare -A stored=([prompt]="453 333" [main]="520 240" [clock]="1113 28" [calc]="533 372")
declare -A title=([prompt]="^Form5$" [main]="^\\(=Главная страничка =\\)$" [clock]="^Часики$" [calc]="^Form1$")

results=()
note() { echo "    $*"; }
record() { results+=("$manager|$1|$2"); echo "  [$1] $2"; }

window_of() { xdotool search --name "${title[$1]}" 2>/dev/null | head -n 1; }
wait_window() {  # wait_window KEY -> id of the viewable window
    local id
    for _ in $(seq 60); do
        id="$(window_of "$1")"
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}
client_place() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' | tr '\n' ' ' | sed 's/ $//'; }
extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' '; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
exists() { xwininfo -id "$1" >/dev/null 2>&1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.6; }
shot() { import -window root "$output/$manager-$1.png" 2>/dev/null || true; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p' | sed 's/_NET_WM_ACTION_//g'; }
motif() { xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p'; }

check_place() {  # check_place KEY ID
    local at frame
    at="$(client_place "$2")"; frame="$(extents "$2")"
    if [ "$at" = "${stored[$1]}" ]; then
        record place "$1 client at $at as stored, frame extents l,r,t,b = ${frame:-none}"
    else
        record place "$1 client at $at, stored ${stored[$1]} (frame extents ${frame:-none}): DIFFERS"
    fi
}

start_manager() {
    case "$manager" in
        icewm) icewm -c /dev/null >/dev/null 2>&1 & ;;
        openbox) openbox >/dev/null 2>&1 & ;;
        xfwm4) xfwm4 --compositor=off >/dev/null 2>&1 & ;;
        metacity) metacity --replace >/dev/null 2>&1 & ;;
        *) echo "unknown manager $manager" >&2; return 1 ;;
    esac
    manager_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { sleep 0.5; return 0; }
        sleep 0.1
    done
    sleep 1
}

check_manager() {
    local work display program_pid id prompt main clock calc
    work="$(mktemp -d)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    local xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    start_manager
    local version
    version="$(dpkg-query -W -f='${Version}' "$manager" 2>/dev/null)"
    echo "== $manager $version on $DISPLAY"
    results+=("$manager|version|$version")

    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
    program_pid=$!

    if prompt="$(wait_window prompt)"; then
        check_place prompt "$prompt"
        record buttons "prompt: motif $(motif "$prompt"); allowed $(allowed "$prompt")"
        shot 1-prompt
        click "$prompt" 126 82                                   # Ok
    else
        record place "prompt never shown"
    fi

    if main="$(wait_window main)" && clock="$(wait_window clock)"; then
        check_place main "$main"
        check_place clock "$clock"
        record buttons "main page: motif $(motif "$main"); allowed $(allowed "$main")"
        record buttons "clock: motif $(motif "$clock"); allowed $(allowed "$clock")"
        viewable "$prompt" && record place "prompt still shown after Ok: DIFFERS"
        shot 2-main
        click "$main" 88 132                                     # Калькулятор
    else
        record place "main page or clock never shown after Ok: DIFFERS"
    fi

    if calc="$(wait_window calc)"; then
        check_place calc "$calc"
        local own_hints; own_hints="$(motif "$calc")"
        record buttons "calculator: motif $own_hints; allowed $(allowed "$calc")"
        shot 3-calc
        click "$calc" 148 188                                    # На главную
        sleep 0.4
        local state; state="$(wm_state "$calc")"
        if [ "$state" = Iconic ] && ! viewable "$calc" && wait_window main >/dev/null; then
            record minimise "На главную: calculator $state, main page shown"
        else
            record minimise "На главную: calculator $state, viewable $(viewable "$calc" && echo yes || echo no): DIFFERS"
        fi
        shot 4-minimised
        click "$main" 88 132                                     # Калькулятор again
        sleep 0.4
        state="$(wm_state "$calc")"
        if [ "$state" = Iconic ] && ! viewable "$main"; then
            record minimise "Калькулятор: main page hidden, calculator stays $state"
        else
            record minimise "Калькулятор: calculator $state, main page viewable $(viewable "$main" && echo yes || echo no): DIFFERS"
        fi
        xdotool windowactivate "$calc" 2>/dev/null; sleep 0.8   # as a task bar asks
        if viewable "$calc" && [ "$(wm_state "$calc")" = Normal ]; then
            record minimise "task bar restores it, client at $(client_place "$calc")"
            if [ "$(motif "$calc")" = "$own_hints" ]; then
                record buttons "calculator restored with its own hints (no minimise button)"
            else
                record buttons "calculator restored with hints $(motif "$calc"), its own $own_hints: DIFFERS"
            fi
        else
            record minimise "task bar could not restore it ($(wm_state "$calc")): DIFFERS"
        fi
        shot 5-restored

        # The close box: the rightmost button, near the frame's top right corner.
        local ext; ext="$(extents "$calc")"
        local right top
        IFS=, read -r _ right top _ <<<"${ext:-0,0,0,0}"
        local width; width="$(xwininfo -id "$calc" | sed -n 's/.*Width: *//p')"
        xdotool mousemove --window "$calc" $((width + right - 10)) $((-top / 2)) click 1; sleep 0.8
        if ! exists "$calc"; then
            record close "close box click unloads the calculator"
        else
            record close "close box click at the frame's top right left it $(viewable "$calc" && echo shown || echo hidden): DIFFERS"
            xdotool windowclose "$calc" 2>/dev/null || true
        fi
    else
        record minimise "calculator never shown: DIFFERS"
    fi

    if [ -n "${clock:-}" ] && exists "$clock"; then
        xdotool windowactivate --sync "$clock" 2>/dev/null; sleep 0.4
        xdotool key alt+F4; sleep 0.8
        if ! exists "$clock"; then
            record alt-f4 "Alt+F4 unloads the clock"
        else
            record alt-f4 "Alt+F4 left the clock $(viewable "$clock" && echo shown || echo hidden): DIFFERS"
            xdotool windowclose "$clock" 2>/dev/null || true
        fi
    fi
    # Nothing is visible now (the prompt and the main page are hidden).
    for _ in $(seq 30); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program_pid" 2>/dev/null; then
        record end "nothing visible, yet the program runs on: DIFFERS"
        kill "$program_pid"
    else
        record end "with nothing visible the program ended"
    fi
    kill "$manager_pid" "$xvfb_pid" 2>/dev/null; wait "$manager_pid" "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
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
