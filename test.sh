#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath and every test (installing what is missing) and runs:
#  1. the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-sanitize/), LeakSanitizer on;
#  2. the fuzz target of the number reader for a minute over its seed corpus
#     (build-fuzz/, with clang);
#  3. the desktop tests (tests/desktop): the program read through AT-SPI on
#     X11, walked by keyboard alone with the Orca screen reader listening,
#     its fault notice under two X11 window managers, the readability
#     test under two desktop colour schemes (qt6ct), the build with
#     the sanitizers through AT-SPI and under two window managers
#     (scripts/check-window-managers.sh), LeakSanitizer on, and in Wayland
#     sessions with and without XWayland;
#  4. the Debian package: built from a clean copy (build-deb/, the suite runs
#     again inside it), lintian, AppStream and menu entry validation and
#     search, the installed files and the hardening, the program without Qt's
#     translations, a binNMU and a noopt backport, and a tarball without
#     debian/ built and tested (scripts/check-package.sh, 2 to 3 minutes);
#  5. where Qt for Windows is built: the Windows build, its suite under Wine
#     and its installer (scripts/build-windows.sh, scripts/test-windows.sh);
#  6. where Qt for the browser is built: the browser build, its suite in
#     Chromium and under node, the walk of the page in Chromium and what a
#     screen reader finds there (scripts/build-web.sh, ctest -L web in build-web/);
#  7. the whole suite in the ordinary build (build/); ctest's summary comes last.
# Any failure stops the script there.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${test_packages[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# A desktop session gives every program a private runtime folder; without one
# Qt warns at every test's start, and LeakSanitizer's scan at exit was seen to
# crash on that path.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

echo "== the includes between src/'s folders"
scripts/check-includes.sh

echo "== configuring and building into build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

echo "== building with the sanitizers into build-sanitize/"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCHOOLMATH_SANITIZE=ON -DSCHOOLMATH_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"

echo "== running the tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== fuzzing the number reader for 60 seconds"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$jobs"
# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
mkdir -p build-fuzz/corpus build-fuzz/findings
build-fuzz/fuzz_text_to_number -max_total_time=60 -print_final_stats=1 -dict=fuzz/number.dict \
    -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus fuzz/corpus 2>build-fuzz/fuzz.log \
    || { tail -n 40 build-fuzz/fuzz.log; echo "fuzzing found a fault: build-fuzz/findings/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units|^Done' build-fuzz/fuzz.log

# ---- desktop: what a screen reader finds, through AT-SPI alone (X11, Xvfb)
echo "== reading every window it opens through AT-SPI"
tests/desktop/atspi.sh build/schoolmath
# ---- end desktop: AT-SPI

# ---- desktop: every window by keyboard alone, heard through Orca (X11, Xvfb, IceWM)
echo "== walking every window by keyboard with the Orca screen reader"
# Up to three walks: on a loaded machine IceWM was seen to miss an Alt+Tab
# that xdotool sent (no window changed, Orca heard only the keys). A fault
# of the program fails every walk; each failed walk prints what Orca said.
for walk in 1 2 3; do
    if tests/desktop/orca.sh build/schoolmath; then break; fi
    [ "$walk" -lt 3 ] || { echo "the Orca walk failed three times" >&2; exit 1; }
    echo "== the Orca walk failed (walk $walk of 3); walking again"
done
# ---- end desktop: Orca

# ---- desktop: the fault notice on X11 under IceWM and Openbox (Xvfb, real input)
echo "== the fault notice on X11 window managers"
tests/desktop/x11_notice.sh build/schoolmath icewm openbox
# ---- end desktop: the fault notice on X11

# ---- desktop: what can be read under qt6ct's colour schemes (Xvfb)
echo "== the readability test under desktop colour schemes"
tests/desktop/schemes.sh build/tests/tst_readable
# ---- end desktop: colour schemes

# ---- desktop: the build with the sanitizers on a real X server, LeakSanitizer on
echo "== the build with the sanitizers on X11: through AT-SPI, and under two window managers"
# Only the third-party leaks named there are suppressed; the whole stack is
# unwound so that the named frame is seen.
lsan_options="suppressions=$PWD/tests/desktop/lsan.supp:fast_unwind_on_malloc=0"
# Status 75: only LeakSanitizer's tracer crashed at the program's exit, so
# its check was not made; once more, and that run decides.
for run in 1 2; do
    status=0
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="$lsan_options" UBSAN_OPTIONS=print_stacktrace=1 \
        tests/desktop/atspi.sh build-sanitize/schoolmath || status=$?
    [ "$status" = 75 ] && [ "$run" = 1 ] || break
    echo "== LeakSanitizer's tracer crashed at exit; running the check once more"
done
[ "$status" = 0 ] || exit "$status"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="$lsan_options" UBSAN_OPTIONS=print_stacktrace=1 \
    scripts/check-window-managers.sh --program build-sanitize/schoolmath build-sanitize/window-managers icewm openbox
# ---- end desktop: the build with the sanitizers on X11

# ---- desktop: Wayland sessions in weston's headless compositor, with and without XWayland
echo "== running it in Wayland sessions (weston)"
tests/desktop/wayland.sh build/schoolmath
# ---- end desktop: Wayland

# --- Debian package ----------------------------------------------------------
echo "== building and checking the Debian package"
scripts/check-package.sh build/schoolmath
# --- end of the Debian package block ------------------------------------------

# --- Windows: the cross-built program, its suite under Wine, its installer -----
# Only where Qt for Windows has been built (scripts/build-windows.sh, once,
# about 8 minutes on 8 cores); about 6 minutes then.
windows_qt=${SCHOOLMATH_WINDOWS_QT:-/var/cache/schoolmath/qt-6.4.2-mingw}
if [ -f "$windows_qt/.schoolmath-qt-complete" ]; then
    echo "== the Windows build, its tests under Wine, its installer on a desktop"
    scripts/build-windows.sh
    scripts/test-windows.sh
else
    echo "== Windows: skipped, no Qt for Windows in $windows_qt (scripts/build-windows.sh builds it once)"
fi
# --- end of the Windows block -------------------------------------------------

# --- the browser: the program as a page, its suite, the walk and a screen reader in Chromium
# Only where Qt for the browser has been built (scripts/build-web.sh, once,
# about 5 minutes on 8 cores).
web_qt=${SCHOOLMATH_WEB_QT:-/var/cache/schoolmath/qt-6.4.2-wasm}
if [ -f "$web_qt/.schoolmath-qt-complete" ]; then
    echo "== the browser build, its suite, the walk and the screen reader in Chromium"
    scripts/build-web.sh
    ctest --test-dir build-web --output-on-failure -j"$(( jobs < 8 ? jobs : 8 ))" -L web
else
    echo "== the browser: skipped, no Qt for the browser in $web_qt (scripts/build-web.sh builds it once)"
fi
# --- end of the browser block --------------------------------------------------

echo "== running the tests"
ctest --test-dir build --output-on-failure -j"$jobs"
