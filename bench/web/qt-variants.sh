#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt for the browser built in other ways, and what each gives the program's
# page: its download and its first frame, against Qt as scripts/build-web.sh
# builds it (shipped). Each variant is Qt as scripts/lib/qt-from-debian.sh
# builds it for the browser (Debian's qtbase source, the project's patches,
# packaging/web/qt-options.txt) with the variant's options on top (size:
# -Os); the program and the bare window are built
# against it with the same tree and flags, and laid out as the shipped page
# (build-web/schoolmath-VERSION-web) with the variant's .js and .wasm.
#
#   bench/web/qt-variants.sh [VARIANT...]     default: shipped size
#   BENCH_ROUNDS=10 bench/web/qt-variants.sh  rounds of the start-up comparison
#
# Each variant's Qt is built once into build-web-bench/qt-VARIANT/prefix and
# reused while its stamp holds; the shipped one is build-web.sh's cached Qt.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/qt-from-debian.sh

# The variants: each one's options on top of the shipped Qt's.
declare -A options
options[shipped]=""
# Qt's own switch for size: -Os in place of -O2.
options[size]="-DFEATURE_optimize_size=ON"

variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(shipped size)
for variant in "${variants[@]}"; do
    [ -n "${options[$variant]+set}" ] || { echo "no such variant: $variant (${!options[*]})" >&2; exit 2; }
done
jobs=${SCHOOLMATH_JOBS:-6}
out=$PWD/build-web-bench
shipped=$(ls -d build-web/schoolmath-*-web 2>/dev/null | head -n 1 || true)
[ -n "$shipped" ] || scripts/build-web.sh
shipped=$(ls -d build-web/schoolmath-*-web | head -n 1)
version=${shipped##*/schoolmath-}
version=${version%-web}
mkdir -p "$out"

pages=()
sizes=()
for variant in "${variants[@]}"; do
    qt=$out/qt-$variant
    mkdir -p "$qt"
    if [ "$variant" = shipped ]; then
        prefix=${SCHOOLMATH_WEB_QT:-$(qt_default_prefix web)}   # the Qt build-web.sh builds
    else
        prefix=$qt/prefix
    fi
    read -r -d "" -a variant_options <<<"${options[$variant]}" || true
    qt_from_debian web "$prefix" 0 "${variant_options[@]}"
    echo "== the program and the bare window against Qt, $variant"
    "$prefix/bin/qt-cmake" -G Ninja -S . -B "$qt/program" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        >"$qt/program.log" 2>&1
    cmake --build "$qt/program" -j"$jobs" --target schoolmath schoolmath_web_bare >>"$qt/program.log" 2>&1
    rm -rf "$qt/page" "$qt/bare-page"
    cp -r "$shipped" "$qt/page"
    cp "$qt"/program/schoolmath.{js,wasm} "$qt/program/qtloader.js" "$qt/page/"
    /usr/bin/python3 packaging/web/make-pages.py worker packaging/web/service-worker.js \
        "$qt/page/service-worker.js" "$version" "$qt/page"
    mkdir -p "$qt/bare-page"
    # Started as the program's page starts the program (bench/web/run.sh).
    cp "$qt"/program/bench/web/schoolmath_web_bare.{js,wasm} bench/web/bare/index.html "$qt/bare-page/"
    pages+=(--page "$variant=$qt/page/index.html" --page "bare-$variant=$qt/bare-page/index.html")
    sizes+=("$variant=$qt/page/schoolmath.wasm" "bare-$variant=$qt/bare-page/schoolmath_web_bare.wasm")
done

mkdir -p "$out/results"
echo "== download"
/usr/bin/python3 bench/web/sizes.py "${sizes[@]}" | tee "$out/results/qt-variants-sizes.txt"
echo "== start-up, ${BENCH_ROUNDS:-10} rounds"
/usr/bin/python3 bench/web/startup.py --rounds "${BENCH_ROUNDS:-10}" --against "${variants[0]}" "${pages[@]}" \
    --json "$out/results/qt-variants-startup.json" | tee "$out/results/qt-variants-startup.txt"
