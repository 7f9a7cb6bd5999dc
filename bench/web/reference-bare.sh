#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The reference bare window of bench/web/run.sh: the bare window
# (bench/web/bare) as a commit of this tree built it, with that commit's Qt
# for the browser (its packaging/web/qt-options.txt and qt-patches/) and its
# flags, kept in a folder of its own so that it stays while Qt is changed.
# run.sh sets the page's and the bare window's download beside it, so that a
# smaller Qt shows as a smaller page and not only as a smaller floor.
#
#   bench/web/reference-bare.sh [COMMIT]       default: the pinned commit below
#   BENCH_REFERENCE=DIR bench/web/reference-bare.sh COMMIT   into another folder
#   bench/web/reference-bare.sh --folder       prints where the pinned one is kept
#
# The commit's tree is taken with git archive into
# build-web-bench/reference-COMMIT/. Where the machine's shared Qt
# (scripts/build-web.sh's, SCHOOLMATH_WEB_QT) is still the one that commit
# builds, the bare window is built against it; otherwise that commit's Qt
# is built into /var/cache/schoolmath/qt-wasm-reference-STAMP (13 to 20
# minutes at 6 jobs) and kept there. The shared Qt is only read, under its
# lock. The folder made holds the bare window's .wasm and .js, Qt's page and
# loader for it, and reference.txt: the commit, Qt's stamp, emscripten.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Qt 6.4.2 with the options and patches 0001 to 0011 of that morning's tree,
# before the work on the page's size: the floor later Qt is measured against.
pinned=1adc332
if [ "${1:-}" = --folder ]; then
    echo "${BENCH_REFERENCE:-/var/cache/schoolmath/bench-reference-bare-$pinned}"
    exit 0
fi
commit=$(git rev-parse --short=7 "${1:-$pinned}^{commit}")
out=${BENCH_REFERENCE:-/var/cache/schoolmath/bench-reference-bare-$commit}
work=$PWD/build-web-bench/reference-$commit
jobs=${SCHOOLMATH_JOBS:-6}

echo "== the bare window of $commit ($(git log -1 --format=%s "$commit" | cut -c1-60)...)"
rm -rf "$work"
mkdir -p "$work/tree"
git archive "$commit" | tar -x -C "$work/tree"

# That commit's way of building Qt, its options and its patches.
source "$work/tree/scripts/lib/qt-from-debian.sh"
stamp=$(qt_stamp web)
shared=${SCHOOLMATH_WEB_QT:-$(qt_default_prefix web)}
prefix=""
if [ -f "$shared/.schoolmath-lock" ]; then
    # Held until this script ends: the shared Qt is not rebuilt under the build.
    exec {shared_lock}>>"$shared/.schoolmath-lock"
    flock -s "$shared_lock"
    if qt_is_current "$shared" "$stamp"; then
        prefix=$shared
        qt_emsdk "$prefix/emsdk"
        echo "== Qt: $prefix is that commit's ($stamp)"
    else
        flock -u "$shared_lock"
    fi
fi
if [ -z "$prefix" ]; then
    prefix=/var/cache/schoolmath/qt-wasm-reference-${stamp##* }
    echo "== Qt: the shared one is no longer that commit's; building it into $prefix"
    qt_from_debian web "$prefix" 0
fi

"$prefix/bin/qt-cmake" -G Ninja -S "$work/tree" -B "$work/build" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j"$jobs" --target schoolmath_web_bare >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log"; exit 1; }

# Into a folder beside the final one, renamed when complete.
mkdir -p "$(dirname "$out")"
staging=$(mktemp -d "$out.XXXXXX")
chmod 755 "$staging"
cp "$work"/build/bench/web/schoolmath_web_bare.{wasm,js,html} "$work/build/bench/web/qtloader.js" "$staging/"
cat >"$staging/reference.txt" <<EOF
The bare window (bench/web/bare) of commit $(git rev-parse "$commit"),
built by bench/web/reference-bare.sh $commit on $(date -u +%Y-%m-%d).
Qt: $stamp (qtbase version, compiler, digest of qt-options.txt and the patches),
    from $prefix, patches: $(cd "$work/tree/packaging/web/qt-patches" && ls ./*.patch | sed 's|^\./||; s|-.*||' | tr '\n' ' ')
emscripten: $(qt_emscripten_version)
EOF
rm -rf "$out"
mv "$staging" "$out"
echo "== the reference bare window: $out"
cat "$out/reference.txt"
