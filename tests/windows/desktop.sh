#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build on a desktop, as a school's user meets it, under Wine on
# Xvfb with IceWM, driven with real clicks and keys (xdotool):
#   - the installer run silently (/S): the program's folder, its Start menu
#     entry and its entry in the list of installed programs;
#   - in a Russian, a German and an English locale in turn: the program
#     started from its Start menu entry; the start prompt at its stored
#     place; Ok gives the main page and the clock, which ticks; the
#     calculator gives 9 for 7 + 2 and 2,5 (2.5 in English) for 5 \ 2, read
#     back through the clipboard as a user copies it; a letter brings the
#     fault notice; «На главную» minimises the calculator; Exit and a click
#     on the farewell window's background leave the program running while
#     the minimised calculator stands in the task bar; restored and closed,
#     the program ends;
#   - the uninstaller run silently: nothing of the program is left;
#   - the same for the current user alone (/CurrentUser), without running it.
# Screenshots of each step go to SHOTS_DIR (wine-<locale>-<step>.png).
#   tests/windows/desktop.sh SETUP_EXE SHOTS_DIR
# Uses WINEPREFIX when it is set, a throw-away prefix otherwise
# (tests/support/session.sh makes it, the display and the manager).
# Each check counts its own failure; the script goes on to the next.
set -uo pipefail
source "$(dirname "$0")/../support/session.sh"
cd "$(dirname "$0")/../.."
setup=$(realpath "$1")
shots=$(realpath -m "$2")
mkdir -p "$shots"
wine=/usr/lib/wine/wine64

if [ -z "${WINEPREFIX:-}" ]; then
    start_wine_prefix || exit 1
else
    # Wine's desktop process, started without a display (for the tests),
    # would stay so: Wine starts again on the display made below.
    wine_prefix_made=1
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fi
forget_qt_settings

# The locales the program is tried in, made here: the machine need not have them.
export LOCPATH=$work/locales
mkdir -p "$LOCPATH"
for locale in ru_RU de_DE en_US; do
    localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>/dev/null \
        || [ -d "$LOCPATH/$locale.UTF-8" ] || { echo "localedef could not make $locale" >&2; exit 1; }
done

failures=0
pass() { echo "   ok: $*"; }
fail() { echo "   FAILED: $*" >&2; failures=$((failures + 1)); }
shot() { import -window root "$shots/wine-$tag-$1.png" 2>/dev/null || true; }

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# ---- the display, the window manager -----------------------------------------
start_display || exit 1
start_window_manager icewm || exit 1

# Each window by its role in the code (tests/support/descriptions.sh).
source "$(dirname "$0")/../support/descriptions.sh"
load_descriptions || exit 1

# The X window of a window (by its role) that is shown at its stored place
# (the start prompt and the farewell share their caption).
client_place() { xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' | tr '\n' ' ' | sed 's/ $//'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
find_shown() {
    local id
    for id in $(xdotool search --name "${title[$1]}" 2>/dev/null); do
        viewable "$id" && [ "$(client_place "$id")" = "${place[$1]}" ] && { echo "$id"; return 0; }
    done
    return 1
}
shown() { wait_until 30 find_shown "$1" >/dev/null && find_shown "$1"; }
gone() { ! find_shown "$1" >/dev/null; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state "$1")" = Iconic ] && ! viewable "$1"; }
# (The bracket keeps the pattern from matching the command that holds it.)
running() { pgrep -f '[s]choolmath\.exe' >/dev/null; }

# A window that shows more than one colour has been painted: it takes clicks.
painted() { [ "$(import -window "$1" -format %k info: 2>/dev/null)" -gt 1 ] 2>/dev/null; }
# press ROLE CONTROL: a click in the middle of the control, once the window is painted.
press() {
    local id
    id=$(shown "$1") || { fail "${name[$1]} is not on the screen to press $2"; return 1; }
    wait_until 10 painted "$id" || { fail "${name[$1]} is never painted"; return 1; }
    xdotool mousemove --window "$id" ${centre[$1/$2]} click 1
}
# type_into ROLE BOX TEXT: click into the box, select all, type.
type_into() {
    press "$1" "$2" && xdotool key ctrl+a && xdotool type --delay 20 "$3"
}
# copied ROLE BOX EXPECTED: the box's text, copied as a user does, is EXPECTED.
# As Unicode text (Wine offers it as UTF8_STRING; its plain STRING was seen
# missing from the first copy of a program).
# Bounded: xclip waits for ever on an owner that never answers (seen once
# Wine had just shown the fault notice), and the next try must come.
copied() { timeout 3 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
copied_is() { [ "$(copied)" = "$1" ]; }
# The box is copied again while the clipboard does not show it yet: Wine
# hands its clipboard to X a moment after the keys. Nothing else writes the
# clipboard (an X client taking it over was seen to keep Wine's next copy
# from arriving): the checks copy texts that differ from the one before, so
# that a copy that did not arrive cannot pass.
copy_gives() { press "$1" "$2" && xdotool key ctrl+a ctrl+c && wait_until 3 copied_is "$3"; }
box_shows() { wait_until 15 copy_gives "$@"; }
# enter ROLE BOX TEXT: types the text into the box until the box shows it.
# On a loaded machine the first keys into a window Wine has just shown were
# seen lost (the box stayed empty); the copy tells whether they arrived.
enter() {
    local try
    for try in 1 2 3; do
        type_into "$@" && copy_gives "$@" && return 0
    done
    return 1
}
# The override-redirect windows on screen: the fault notice is one.
popups() {
    local id info
    for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\).*/\1/p'); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        if grep -q 'IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info"; then
            echo "$id"
        fi
    done | sort
}
popup_added() { [ -n "$(comm -13 <(printf '%s\n' "$1") <(popups))" ]; }
window_pixels() { import -window "$1" rgb:- 2>/dev/null | md5sum; }
not() { ! "$@"; }
pixels_differ() { [ "$(window_pixels "$1")" != "$2" ]; }

# ---- the installer --------------------------------------------------------------
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/schoolmath"
entry="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Школьная математика.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\schoolmath'
echo "== the installer, silently ($(basename "$setup") /S)"
installed() { [ -x "$1/schoolmath.exe" ] && [ -f "$1/platforms/qwindows.dll" ] && [ -f "$1/uninstall.exe" ]; }
"$wine" "$setup" /S
if wait_until 30 installed "$folder"; then
    pass "installed for all users into C:\\Program Files\\schoolmath (Wine's user is an administrator)"
else
    fail "the program's folder is not complete: $(ls "$folder" 2>&1 | tr '\n' ' ')"
fi
[ -f "$entry" ] && pass "Start menu entry «Школьная математика»" || fail "no Start menu entry"
listed=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
version=$(basename "$setup" | sed 's/^schoolmath-\(.*\)-setup\.exe$/\1/')
for value in "DisplayVersion    REG_SZ    $version" "Publisher    REG_SZ    schoolmath maintainers" \
             'UninstallString    REG_SZ    "C:\Program Files\schoolmath\uninstall.exe"' 'DisplayName    REG_SZ'; do
    grep -qF "$value" <<<"$listed" && pass "installed programs: ${value//    / }" || fail "installed programs lack: $value"
done

# ---- the program, in three locales --------------------------------------------
# After a failed step: ends the program (and whatever else runs in this
# Wine prefix) so that the next locale starts afresh.
give_up() { fail "$1"; shot failed; /usr/lib/wine/wineserver -k || true; }
try_locale() {  # try_locale LOCALE TAG QUOTIENT
    local locale=$1 quotient=$3 prompt main clock calc before notices
    tag=$2
    echo "== the program in $locale, started from its Start menu entry"
    LC_ALL=$locale "$wine" start /unix "$entry"
    if prompt=$(shown startPrompt); then
        pass "start prompt at its stored place (${place[startPrompt]})"
    else
        give_up "no start prompt at its stored place"; return
    fi
    shot prompt
    press startPrompt Command1                                       # Ok
    if main=$(shown mainPage) && clock=$(shown clock) && wait_until 10 gone startPrompt; then
        pass "Ok: the main page and the clock, the prompt gone"
    else
        give_up "Ok did not give the main page and the clock"; return
    fi
    before=$(window_pixels "$clock")
    wait_until 5 pixels_differ "$clock" "$before" && pass "the clock ticks" || fail "the clock stands still"
    shot main
    press mainPage Command3                                          # Калькулятор
    calc=$(shown calculator) || { give_up "no calculator"; return; }
    enter calculator A 7 && enter calculator B 2 && press calculator cmdP
    box_shows calculator C 9 && pass "7 + 2 = 9" || fail "7 + 2 gave «$(copied)»"
    shot calculator-sum
    enter calculator A 5 && enter calculator B 2 && press calculator cmdD
    box_shows calculator C "$quotient" && pass "5 \\ 2 = $quotient" || fail "5 \\ 2 gave «$(copied)»"
    notices=$(popups)
    type_into calculator A a && press calculator cmdP
    wait_until 5 popup_added "$notices" && pass "a letter brings the fault notice" || fail "no fault notice for a letter"
    shot calculator-notice
    box_shows calculator B 2 && box_shows calculator C "$quotient" && pass "the result box keeps its text" \
        || fail "the result box changed"
    press calculator Forrm2                                          # На главную
    if wait_until 10 iconic "$calc" && shown mainPage >/dev/null; then
        pass "«На главную» minimises the calculator, the main page is shown"
    else
        fail "«На главную»: calculator $(wm_state "$calc")"
    fi
    shot calculator-minimised
    press mainPage Command6                                          # Exit
    if shown farewell >/dev/null && wait_until 10 gone mainPage && wait_until 10 gone clock; then
        pass "Exit: the farewell window, the main page and the clock gone"
    else
        fail "Exit did not give the farewell window alone"
    fi
    shot farewell
    # Its background: the label under the others, clicked where none covers it.
    xdotool mousemove --window "$(shown farewell)" 10 95 click 1
    if wait_until 10 gone farewell; then
        sleep 1   # the program would end within this, were it wrong
        running && iconic "$calc" && pass "farewell closed: the program runs on, the calculator minimised in the task bar" \
            || fail "after the farewell: running $(running && echo yes || echo no), calculator $(wm_state "$calc")"
    else
        fail "a click on the farewell window did not close it"
    fi
    shot after-farewell
    xdotool windowactivate "$calc" 2>/dev/null || true            # as the task bar does
    if wait_until 10 viewable "$calc"; then
        pass "the task bar restores the calculator"
    else
        fail "the calculator could not be restored"
    fi
    shot calculator-restored
    xdotool windowactivate --sync "$calc" key --clearmodifiers alt+F4 2>/dev/null || true
    if wait_until 15 not running; then
        pass "the calculator closed: the program ended"
    else
        fail "the program still runs with no window"; /usr/lib/wine/wineserver -k || true
    fi
}
try_locale ru_RU.UTF-8 ru "2,5"
try_locale de_DE.UTF-8 de "2,5"
try_locale en_US.UTF-8 en "2.5"

# ---- the uninstaller ------------------------------------------------------------
echo "== the uninstaller, silently (uninstall.exe /S)"
"$wine" "$folder/uninstall.exe" /S
# It runs on from a copy of itself, so that its own file can go too.
if wait_until 30 sh -c '! [ -e "$1" ]' _ "$folder"; then
    pass "the program's folder is gone"
else
    fail "left behind: $(find "$folder" | head -n 5 | tr '\n' ' ')"
fi
[ ! -e "$entry" ] && pass "the Start menu entry is gone" || fail "the Start menu entry is left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the entry in the installed programs is left" \
    || pass "the entry in the installed programs is gone"

# ---- for the current user alone ------------------------------------------------
echo "== the installer for the current user (/S /CurrentUser), then its uninstaller"
user_folder=$(ls -d "$drive_c"/users/*/AppData/Local 2>/dev/null | grep -v '/Public/' | head -n 1)/Programs/schoolmath
user_entry=$(ls -d "$drive_c"/users/*/AppData/Roaming/Microsoft/Windows 2>/dev/null | grep -v '/Public/' | head -n 1)"/Start Menu/Programs/Школьная математика.lnk"
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\schoolmath'
"$wine" "$setup" /S /CurrentUser
wait_until 30 installed "$user_folder" && pass "installed into the user's %LOCALAPPDATA%\\Programs\\schoolmath" \
    || fail "not in the user's programs folder"
[ -f "$user_entry" ] && pass "the user's own Start menu entry" || fail "no Start menu entry of the user's"
"$wine" reg query "$user_key" 2>/dev/null | grep -q 'DisplayVersion' && pass "listed in the user's installed programs" \
    || fail "not in the user's installed programs"
[ ! -e "$folder" ] && [ ! -e "$entry" ] && pass "nothing for all users" || fail "the per-user install wrote for all users"
"$wine" "$user_folder/uninstall.exe" /S
wait_until 30 sh -c '! [ -e "$1" ]' _ "$user_folder" && pass "uninstalled: the user's folder is gone" \
    || fail "left behind: $(find "$user_folder" | head -n 5 | tr '\n' ' ')"
[ ! -e "$user_entry" ] && pass "the user's Start menu entry is gone" || fail "the user's Start menu entry is left"
"$wine" reg query "$user_key" >/dev/null 2>&1 && fail "the user's installed-programs entry is left" \
    || pass "the user's installed-programs entry is gone"

echo "   screenshots: $shots"
[ "$failures" = 0 ] || { echo "error: $failures checks of the Windows desktop failed" >&2; exit 1; }
