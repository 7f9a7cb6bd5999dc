#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt for the browser built in other ways, and what each gives the program's
# page: its download and its first frame, against Qt as scripts/build-web.sh
# builds it (shipped). Each variant is Debian's qtbase source with the
# project's patches (packaging/web/qt-patches), configured with build-web.sh's
# options plus the variant's (size: -Os; trim: more of Qt left out); the
# program and the bare window are built against it with the same tree and
# flags, and laid out as the shipped page
# (build-web/schoolmath-VERSION-web) with the variant's .js and .wasm.
#
#   bench/web/qt-variants.sh [VARIANT...]     default: shipped size trim
#   BENCH_ROUNDS=10 bench/web/qt-variants.sh  rounds of the start-up comparison
#
# About 10 minutes of building for each variant on 6 cores, once: a variant
# whose Qt is already built (build-web-bench/qt-VARIANT/) is reused, and the
# shipped one is build-web.sh's cached Qt where it is there.
set -euo pipefail
cd "$(dirname "$0")/../.."

# What build-web.sh gives the Qt it ships: its own options, read from it.
eval "$(sed -n '/^qt_options=(/,/)$/p' scripts/build-web.sh)"
common=(-DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
        -DEMCC_VERSION="$(tr -d '"[:space:]' </usr/share/emscripten/emscripten-version.txt)"
        -DQT_EMCC_RECOMMENDED_VERSION=3.1.14 "${qt_options[@]}")
# The variants, each on top of those.
declare -A options
options[shipped]=""
# Qt's own switch for size: -Os in place of -O2.
options[size]="-DFEATURE_optimize_size=ON"
# More of what no window of the program reaches but every widgets program
# links: style sheets, the Windows style, the unrolled SHA-3, completers,
# graphics view and effects, What's This, the Hijri, Islamic civil and Jalali
# calendars, the text browser, the tray icon and the item model tester.
options[trim]="-DFEATURE_style_stylesheet=OFF -DFEATURE_style_windows=OFF -DFEATURE_sha3_fast=OFF
  -DFEATURE_completer=OFF -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_whatsthis=OFF
  -DFEATURE_hijricalendar=OFF -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_jalalicalendar=OFF
  -DFEATURE_textbrowser=OFF -DFEATURE_systemtrayicon=OFF -DFEATURE_itemmodeltester=OFF"

variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(shipped size trim)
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
export NODE_PATH=/usr/share/nodejs EMSDK=$out/emsdk
if [ ! -f "$EMSDK/.emscripten" ]; then   # a stand-in emsdk, as build-web.sh makes one
    mkdir -p "$EMSDK/upstream/emscripten"
    echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$EMSDK/.emscripten"
    for tool in /usr/bin/em*; do ln -sf "$tool" "$EMSDK/upstream/emscripten/"; done
    ln -sf /usr/share/emscripten/cmake /usr/share/emscripten/emranlib.py "$EMSDK/upstream/emscripten/"
fi

# Debian's source, once, with the patches.
source_dir=$out/qt-source/qtbase-everywhere-src-6.4.2
stamp=$(cat packaging/web/qt-patches/*.patch | sha256sum | cut -c1-16)
if [ "$(cat "$out/qt-source/.patched" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$out/qt-source"
    mkdir -p "$out/qt-source/lists/partial"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$out/qt-source/sources.list"
    apt_options=(-o Dir::Etc::sourcelist="$out/qt-source/sources.list" -o Dir::Etc::sourceparts=/nonexistent
                 -o Dir::State::Lists="$out/qt-source/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_options[@]}" update -qq
    (cd "$out/qt-source" && apt-get "${apt_options[@]}" source --download-only -qq qt6-base=6.4.2+dfsg-10)
    tar -xf "$out"/qt-source/qt6-base_*.orig.tar.xz -C "$out/qt-source"
    for patch in packaging/web/qt-patches/*.patch; do patch -p1 -s -d "$source_dir" <"$patch"; done
    echo "$stamp" >"$out/qt-source/.patched"
fi

pages=()
sizes=()
for variant in "${variants[@]}"; do
    qt=$out/qt-$variant
    prefix=$qt/prefix
    cached=${SCHOOLMATH_WEB_QT:-/var/cache/schoolmath/qt-6.4.2-wasm}
    if [ "$variant" = shipped ] && [ -f "$cached/.schoolmath-qt-complete" ]; then
        prefix=$cached   # the Qt build-web.sh built, with its options and patches
        mkdir -p "$qt"
    elif [ "$(cat "$prefix/.built" 2>/dev/null)" != "$stamp ${common[*]} ${options[$variant]}" ]; then
        echo "== Qt, $variant: configuring and building (log: $qt/build.log)"
        rm -rf "$qt"
        mkdir -p "$qt"
        started=$SECONDS
        # shellcheck disable=SC2086  # the variant's options are words
        cmake -G Ninja -S "$source_dir" -B "$qt/build" \
            -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
            -DCMAKE_INSTALL_PREFIX="$qt/prefix" "${common[@]}" ${options[$variant]} >"$qt/build.log" 2>&1
        cmake --build "$qt/build" -j"$jobs" >>"$qt/build.log" 2>&1
        cmake --install "$qt/build" >>"$qt/build.log" 2>&1
        echo "$stamp ${common[*]} ${options[$variant]}" >"$prefix/.built"
        echo "== Qt, $variant: $(( SECONDS - started )) s"
    fi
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
    cp "$qt"/program/bench/web/schoolmath_web_bare.{html,js,wasm} "$qt/program/bench/web/qtloader.js" "$qt/bare-page/"
    pages+=(--page "$variant=$qt/page/index.html" --page "bare-$variant=$qt/bare-page/schoolmath_web_bare.html")
    sizes+=("$variant=$qt/page/schoolmath.wasm" "bare-$variant=$qt/bare-page/schoolmath_web_bare.wasm")
done

mkdir -p "$out/results"
echo "== download"
/usr/bin/python3 bench/web/sizes.py "${sizes[@]}" | tee "$out/results/qt-variants-sizes.txt"
echo "== start-up, ${BENCH_ROUNDS:-10} rounds"
/usr/bin/python3 bench/web/startup.py --rounds "${BENCH_ROUNDS:-10}" --against "${variants[0]}" "${pages[@]}" \
    --json "$out/results/qt-variants-startup.json" | tee "$out/results/qt-variants-startup.txt"
