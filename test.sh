#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath and every test (installing what is missing) and runs
# every check, each a ctest test (tests/CMakeLists.txt, tests/checks.cmake,
# fuzz/CMakeLists.txt), every test of a label at once, in this order:
#  1. includes    the includes between src/'s folders and files (build/);
#  2. offscreen   the whole suite built with AddressSanitizer and
#                 UndefinedBehaviorSanitizer, LeakSanitizer on (build-sanitize/);
#  3. fuzz        the fuzz target of the number reader for a minute over its
#                 seed corpus (build-fuzz/, with clang);
#  4. x11         the desktop on X servers of its own (tests/desktop, build/):
#                 the reader of the window descriptions, the program read
#                 through AT-SPI, walked by keyboard alone with the Orca
#                 screen reader listening, its fault notice under IceWM and
#                 Openbox, the readability test under two qt6ct colour
#                 schemes; then sanitize, the build with the sanitizers
#                 through AT-SPI and under IceWM and Openbox
#                 (build-sanitize/); wayland, weston's sessions with and
#                 without XWayland (build/);
#  5. package     the Debian package, built from a clean copy and checked
#                 (tests/package/check.sh, 2 to 3 minutes);
#  6. windows     where Qt for Windows is built: the Windows build, its suite
#                 under Wine and its installer; skipped where it is not;
#  7. web         where Qt for the browser is built: the browser build
#                 (web_build in build/), then its suite in Chromium and
#                 under node, the walk of the page and what a screen reader
#                 finds there (build-web/);
#  8. offscreen   the whole suite in the ordinary build (build/); ctest's
#                 summary comes last.
# Any failure stops the script there. One check alone:
#   ctest --test-dir build -R x11_notice     ctest --test-dir build -L orca
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${test_packages[@]}"

jobs=${SCHOOLMATH_JOBS:-$(nproc)}
export PACKAGE_JOBS=${PACKAGE_JOBS:-$jobs}
export QT_QPA_PLATFORM=offscreen
# A desktop session gives every program a private runtime folder; without one
# Qt warns at every test's start, and LeakSanitizer's scan at exit was seen to
# crash on that path.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

# check TREE CTEST_ARGUMENTS...: the tests chosen, stopping at the first failure.
check() {
    local tree=$1; shift
    ctest --test-dir "$tree" --output-on-failure --stop-on-failure "$@"
}

echo "== configuring build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "== the includes between src/'s folders"
check build -L includes

echo "== building into build/"
cmake --build build -j"$jobs"

echo "== building with the sanitizers into build-sanitize/"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCHOOLMATH_SANITIZE=ON -DSCHOOLMATH_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"

echo "== running the tests under the sanitizers"
check build-sanitize -L offscreen -j"$jobs"

echo "== fuzzing the number reader for 60 seconds"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$jobs"
check build-fuzz -L fuzz
grep -E '^stat::number_of_executed_units|^Done' build-fuzz/fuzz.log

echo "== the desktop on X11: the descriptions' reader, AT-SPI, the Orca walk, the fault notice, colour schemes"
check build -L x11
echo "== the build with the sanitizers on X11: through AT-SPI, and under two window managers"
check build-sanitize -L sanitize
echo "== running it in Wayland sessions (weston)"
check build -L wayland

echo "== building and checking the Debian package"
check build -L package

echo "== the Windows build, its tests under Wine, its installer on a desktop"
check build -L windows
tests/support/cached-qt.sh windows || true   # where they skipped: why, and how to build that Qt

echo "== the browser build, its suite, the walk and the screen reader in Chromium"
check build -L web
if tests/support/cached-qt.sh web; then
    ctest --test-dir build-web --output-on-failure -j"$(( jobs < 8 ? jobs : 8 ))" -L web
fi

echo "== running the tests"
ctest --test-dir build --output-on-failure -j"$jobs" -L offscreen
