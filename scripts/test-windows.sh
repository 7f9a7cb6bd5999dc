#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows build that scripts/build-windows.sh made, under Wine:
#   1. the hardening of the program's binary (its PE header, the stack
#      protector linked in);
#   2. the whole QtTest suite, cross-built, through ctest with Wine as the
#      emulator;
#   3. the desktop check: the installer run silently, the program started
#      from its Start menu shortcut and driven with real clicks and keys on
#      Xvfb with IceWM, the uninstaller (tests/windows/desktop.sh; its
#      screenshots go to SHOTS_DIR, default build-windows/desktop-shots).
# Wine runs in a throw-away prefix, made once per run; its server is ended
# at the end.
#   scripts/test-windows.sh [SHOTS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
shots=$(realpath -m "${1:-$build/desktop-shots}")
[ -f "$build/schoolmath-version.txt" ] || { echo "no Windows build: run scripts/build-windows.sh" >&2; exit 1; }
version=$(cat "$build/schoolmath-version.txt")

work=$(mktemp -d "${TMPDIR:-/tmp}/schoolmath-wine-XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
wine=/usr/lib/wine/wine64
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== the hardening of schoolmath.exe"
headers=$(x86_64-w64-mingw32-objdump -p "$build/schoolmath-$version/schoolmath.exe")
characteristics=$(sed -n 's/^DllCharacteristics\s*//p' <<<"$headers")
echo "   DllCharacteristics $characteristics"
hardening_ok=1
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    if sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers" | grep -qw "$flag"; then
        echo "   $flag: yes"
    else
        echo "   $flag: MISSING" >&2; hardening_ok=0
    fi
done
# The stack protector's guard and its failure handler, from libssp.
if grep -q 'DLL Name: libssp-0.dll' <<<"$headers" && grep -qw '__stack_chk_fail' <<<"$headers" \
   && grep -qw '__stack_chk_guard' <<<"$headers"; then
    echo "   stack protector: yes (__stack_chk_fail, __stack_chk_guard from libssp-0.dll)"
else
    echo "   stack protector: MISSING" >&2; hardening_ok=0
fi
[ "$hardening_ok" = 1 ] || { echo "error: schoolmath.exe lacks hardening" >&2; exit 1; }

echo "== preparing a Wine prefix"
started=$SECONDS
DISPLAY= "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
/usr/lib/wine/wineserver -w
echo "   ready in $(( SECONDS - started )) s"

echo "== running the tests under Wine"
started=$SECONDS
# Wine's own windows are not needed by the tests, which run on Qt's offscreen
# platform: no display, so Wine opens none.
DISPLAY= WAYLAND_DISPLAY= ctest --test-dir "$build" --output-on-failure -j"${SCHOOLMATH_JOBS:-8}" --timeout 600
echo "   the suite ran in $(( SECONDS - started )) s"

echo "== the installer, the program and the uninstaller on a desktop (Wine, Xvfb, IceWM)"
tests/windows/desktop.sh "$build/schoolmath-$version-setup.exe" "$shots"
