#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and download of the program's page in Chromium, against the bare
# Qt window (bench/web/bare) built in the same tree with the same Qt and
# flags and started the same way (bench/web/bare/index.html: no Qt loader,
# its WebAssembly compiled as it arrives, as the program's page does); and
# the download against the reference bare window too, the bare window as it
# was built with Qt before the work on the page's size
# (bench/web/reference-bare.sh), so that a smaller Qt shows and is not
# hidden by a floor that shrinks with it. Uses what scripts/build-web.sh
# built and laid out in build-web/ (and runs it first where that is missing).
#
#   bench/web/run.sh                    the download; 20 interleaved rounds, first and return
#                                       visits, on a desktop page and on a phone; then
#                                       Lighthouse (12.2.3, installed into /var/cache/schoolmath),
#                                       mobile and desktop presets, 5 interleaved runs each
#   BENCH_ROUNDS=5 bench/web/run.sh     fewer rounds
#   BENCH_LIGHTHOUSE_RUNS=3 ...         fewer Lighthouse runs (0: none)
#   BENCH_PHONE=0 ...                   no start-up on a phone
#   BENCH_REFERENCE_STARTUP=1 ...       the reference bare window in the start-up rounds too
#   BENCH_REFERENCE=DIR ...             another reference bare window (a folder that
#                                       bench/web/reference-bare.sh made)
#   BENCH_BARE_START=qtloader ...       the bare window started by Qt's own page and loader,
#                                       as it was measured before the page dropped them
#   BENCH_PARTS=1 bench/web/run.sh      and what the download is made of: both
#                                       programs linked again with a symbol map
#                                       (build-web-bench/symbols/, a few minutes)
#   BENCH_TREE=DIR BENCH_PAGE=DIR ...   another build of the program (a tree with
#                                       the bare window built) and its page
#
# Where the pinned reference bare window is missing, bench/web/reference-bare.sh
# makes it first (against the shared Qt while that is still its Qt; otherwise
# it builds that Qt, 13 to 20 minutes). Figures are printed and kept in
# build-web-bench/results/, beside the bare window's pages and the
# symbol-map build.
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
reference=$(bench/web/reference-bare.sh --folder)
if [ ! -f "$reference/schoolmath_web_bare.wasm" ]; then
    [ -z "${BENCH_REFERENCE:-}" ] || { echo "no reference bare window in $reference" >&2; exit 1; }
    bench/web/reference-bare.sh
fi
out=build-web-bench
# The machine's load average, shown with each part: it is shared, and the
# figures scatter with it.
load() { cut -d' ' -f1-3 /proc/loadavg; }
results=$out/results
rm -rf "$results"
mkdir -p "$results"

# The bare windows' pages: each one's .wasm and .js beside the page that
# starts it as the program's page starts the program, and beside Qt's own
# page and loader for it.
bare_page() {  # FOLDER FILES...
    local folder=$1; shift
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$@" bench/web/bare/index.html "$folder/"
}
bare_page "$out/bare-page" "$build"/bench/web/schoolmath_web_bare.{html,js,wasm} "$build"/bench/web/qtloader.js
bare_page "$out/reference-page" "$reference"/schoolmath_web_bare.{html,js,wasm} "$reference"/qtloader.js
case ${BENCH_BARE_START:-page} in
    page) start=index.html ;;
    qtloader) start=schoolmath_web_bare.html ;;
    *) echo "BENCH_BARE_START: page or qtloader" >&2; exit 2 ;;
esac
bare=$out/bare-page/$start
reference_page=()
[ "${BENCH_REFERENCE_STARTUP:-0}" = 0 ] || reference_page=(--page "reference-bare=$out/reference-page/$start")

echo "== download: $page against the bare window and the reference bare window (load $(load))"
sed -n 1,3p "$reference/reference.txt" | sed 's/^/   /'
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
/usr/bin/python3 bench/web/sizes.py "program=$page/schoolmath.wasm" "bare=$out/bare-page/schoolmath_web_bare.wasm" \
    "reference-bare=$out/reference-page/schoolmath_web_bare.wasm" \
    --ratio program/bare --ratio program/reference-bare --ratio bare/reference-bare \
    --json "$results/sizes.json" "${parts[@]}" | tee "$results/sizes.txt"

echo "== start-up: navigation to the first frame, $rounds rounds, the bare window started by $start (load $(load))"
/usr/bin/python3 bench/web/startup.py --rounds "$rounds" --json "$results/startup.json" \
    --program "$page/index.html" --bare "$bare" "${reference_page[@]}" | tee "$results/startup.txt"
echo "(load $(load))"

if [ "${BENCH_PHONE:-1}" != 0 ]; then
    echo "== start-up on a phone: 412 x 915 at 2.625, processor slowed 4 times, $rounds rounds (load $(load))"
    /usr/bin/python3 bench/web/startup.py --phone --rounds "$rounds" --json "$results/startup-phone.json" \
        --program "$page/index.html" --bare "$bare" "${reference_page[@]}" | tee "$results/startup-phone.txt"
    echo "(load $(load))"
fi

lighthouse_runs=${BENCH_LIGHTHOUSE_RUNS:-5}
if [ "$lighthouse_runs" != 0 ]; then
    echo "== Lighthouse: both pages served with brotli, $lighthouse_runs runs in each preset (load $(load))"
    /usr/bin/python3 bench/web/lighthouse.py --runs "$lighthouse_runs" --out "$out/lighthouse" \
        --json "$results/lighthouse.json" --program "$page/index.html" --bare "$bare" \
        | tee "$results/lighthouse.txt"
    echo "(load $(load))"
fi
