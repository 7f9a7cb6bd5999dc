#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and download of the program's page in Chromium, against the bare
# Qt window (bench/web/bare) built in the same tree with the same flags and
# served the same way. Uses what scripts/build-web.sh built and laid out in
# build-web/ (and runs it first where that is missing).
#
#   bench/web/run.sh                    20 interleaved rounds, first and return visits, on a
#                                       desktop page and on a phone; then Lighthouse (12.2.3,
#                                       installed into /var/cache/schoolmath), mobile and
#                                       desktop presets, 5 interleaved runs each
#   BENCH_ROUNDS=5 bench/web/run.sh     fewer rounds
#   BENCH_LIGHTHOUSE_RUNS=3 ...         fewer Lighthouse runs (0: none)
#   BENCH_PHONE=0 ...                   no start-up on a phone
#   BENCH_PARTS=1 bench/web/run.sh      and what the download is made of: both
#                                       programs linked again with a symbol map
#                                       (build-web-bench/symbols/, a few minutes)
#   BENCH_TREE=DIR BENCH_PAGE=DIR ...   another build of the program (a tree with
#                                       the bare window built) and its page
#
# Figures are printed and kept in build-web-bench/results/, beside the bare
# window's page and the symbol-map build.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BENCH_TREE:-build-web}
rounds=${BENCH_ROUNDS:-20}
page=${BENCH_PAGE:-$(ls -d "$build"/schoolmath-*-web 2>/dev/null | head -n 1 || true)}
if [ -z "$page" ] || [ ! -f "$page/index.html" ] || [ ! -f "$build/bench/web/schoolmath_web_bare.wasm" ]; then
    [ -z "${BENCH_TREE:-}" ] || { echo "no page or bare window in $build / $page" >&2; exit 1; }
    scripts/build-web.sh
    page=$(ls -d "$build"/schoolmath-*-web | head -n 1)
fi
out=build-web-bench
# The machine's load average, shown with each part: it is shared, and the
# figures scatter with it.
load() { cut -d' ' -f1-3 /proc/loadavg; }
results=$out/results
rm -rf "$results"
mkdir -p "$results"

# The bare window's page: the page Qt makes for a program, beside its loader.
bare=$out/bare-page
rm -rf "$bare"
mkdir -p "$bare"
cp "$build"/bench/web/schoolmath_web_bare.{html,js,wasm} "$build"/bench/web/qtloader.js "$bare/"

echo "== download: $page against the bare window (load $(load))"
parts=()
if [ "${BENCH_PARTS:-0}" = 1 ]; then
    # The same tree configured again, only to link both programs with a
    # symbol map; the figures of the table above are the shipped files'.
    symbols=$out/symbols
    qt_cmake=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:FILEPATH=\(.*\)\/lib\/cmake\/Qt6\/qt.toolchain.cmake$/\1/p' \
               "$build/CMakeCache.txt")/bin/qt-cmake
    chainload=$(sed -n 's/^QT_CHAINLOAD_TOOLCHAIN_FILE:[A-Z]*=\(.*\)$/\1/p' "$build/CMakeCache.txt")
    export EMSDK=${EMSDK:-$(dirname "$(dirname "$qt_cmake")")/emsdk} NODE_PATH=/usr/share/nodejs
    "$qt_cmake" -G Ninja -S . -B "$symbols" ${chainload:+-DQT_CHAINLOAD_TOOLCHAIN_FILE="$chainload"} \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS=--emit-symbol-map \
        >"$results/symbols-configure.log" 2>&1
    cmake --build "$symbols" -j"${SCHOOLMATH_JOBS:-6}" --target schoolmath schoolmath_web_bare \
        >"$results/symbols-build.log" 2>&1
    parts=(--parts --qrc resources/schoolmath.qrc "program-with-map=$symbols/schoolmath.wasm"
           "bare-with-map=$symbols/bench/web/schoolmath_web_bare.wasm")
fi
/usr/bin/python3 bench/web/sizes.py "program=$page/schoolmath.wasm" "bare=$bare/schoolmath_web_bare.wasm" \
    "${parts[@]}" | tee "$results/sizes.txt"

echo "== start-up: navigation to the first frame, $rounds rounds (load $(load))"
/usr/bin/python3 bench/web/startup.py --rounds "$rounds" --json "$results/startup.json" \
    --program "$page/index.html" --bare "$bare/schoolmath_web_bare.html" | tee "$results/startup.txt"

if [ "${BENCH_PHONE:-1}" != 0 ]; then
    echo "== start-up on a phone: 412 x 915 at 2.625, processor slowed 4 times, $rounds rounds (load $(load))"
    /usr/bin/python3 bench/web/startup.py --phone --rounds "$rounds" --json "$results/startup-phone.json" \
        --program "$page/index.html" --bare "$bare/schoolmath_web_bare.html" | tee "$results/startup-phone.txt"
fi

lighthouse_runs=${BENCH_LIGHTHOUSE_RUNS:-5}
if [ "$lighthouse_runs" != 0 ]; then
    echo "== Lighthouse: both pages served with brotli, $lighthouse_runs runs in each preset (load $(load))"
    /usr/bin/python3 bench/web/lighthouse.py --runs "$lighthouse_runs" --out "$out/lighthouse" \
        --json "$results/lighthouse.json" --program "$page/index.html" --bare "$bare/schoolmath_web_bare.html" \
        | tee "$results/lighthouse.txt"
fi
