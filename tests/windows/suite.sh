#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows build that scripts/build-windows.sh made, under Wine:
#   suite     the hardening of the program's binary (its PE header, the
#             stack protector linked in), then the whole QtTest suite,
#             cross-built, through ctest with Wine as the emulator;
#   desktop   the installer run silently, the program started from its
#             Start menu shortcut and driven with real clicks and keys on
#             Xvfb with IceWM, the uninstaller (tests/windows/desktop.sh;
#             its screenshots go to SHOTS_DIR, default
#             build-windows/desktop-shots).
# Wine runs in a throw-away prefix (tests/support/session.sh), made once per
# run; its server is ended at the end.
#   tests/windows/suite.sh [suite|desktop|all] [SHOTS_DIR]   (default: all)
set -euo pipefail
source "$(dirname "$0")/../support/session.sh"
cd "$(dirname "$0")/../.."
part=${1:-all}
build=$PWD/build-windows
shots=$(realpath -m "${2:-$build/desktop-shots}")
[ -f "$build/schoolmath-version.txt" ] || { echo "no Windows build: run scripts/build-windows.sh" >&2; exit 1; }
version=$(cat "$build/schoolmath-version.txt")

if [ "$part" = suite ] || [ "$part" = all ]; then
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
    start_wine_prefix

    echo "== running the tests under Wine"
    started=$SECONDS
    # Wine's own windows are not needed by the tests, which run on Qt's
    # offscreen platform: no display, so Wine opens none.
    DISPLAY= WAYLAND_DISPLAY= ctest --test-dir "$build" --output-on-failure -j"${SCHOOLMATH_JOBS:-8}" --timeout 600
    echo "   the suite ran in $(( SECONDS - started )) s"
fi

if [ "$part" = desktop ] || [ "$part" = all ]; then
    echo "== the installer, the program and the uninstaller on a desktop (Wine, Xvfb, IceWM)"
    tests/windows/desktop.sh "$build/schoolmath-$version-setup.exe" "$shots"
fi
