#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath for the web browser (WebAssembly) on this Debian machine
# and lays out what is handed to schools:
#   build-web/schoolmath-VERSION-web/      the page and all it needs, for any static web server
#   build-web/schoolmath-VERSION-web.zip   that folder, zipped
#   build-web/schoolmath-VERSION.html      the whole program in one page, which opens from a
#                                          folder or a USB stick (file://) without a server
#
# Qt for the browser is built once from Debian's own source of qtbase, with
# the options of packaging/web/qt-options.txt and the patches of
# packaging/web/qt-patches/ (scripts/lib/qt-from-debian.sh), into
#   /var/cache/schoolmath/qt-QTVERSION-wasm   (SCHOOLMATH_WEB_QT overrides it)
# and reused while it is built from the same. To build it again:
#   scripts/build-web.sh --rebuild-qt
#
#   scripts/build-web.sh [--rebuild-qt] [--qt-only]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

rebuild_qt=0
qt_only=0
for argument in "$@"; do
    case "$argument" in
        --rebuild-qt) rebuild_qt=1 ;;
        --qt-only) qt_only=1 ;;
        *) echo "usage: $0 [--rebuild-qt] [--qt-only]" >&2; exit 2 ;;
    esac
done

scripts/ensure-packages.sh "${build_packages[@]}" "${web_packages[@]}"

source_dir=$PWD
source scripts/lib/qt-from-debian.sh
jobs=${SCHOOLMATH_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
qt_prefix=${SCHOOLMATH_WEB_QT:-$(qt_default_prefix web)}
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
qt_from_debian web "$qt_prefix" "$rebuild_qt"
[ "$qt_only" = 1 ] && exit 0

# ---- the program, its tests and benchmarks -------------------------------------
build=$source_dir/build-web
echo "== configuring and building the program for the browser into build-web/"
started=$SECONDS
mkdir -p "$build"
"$qt_prefix/bin/qt-cmake" -G Ninja -S "$source_dir" -B "$build" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain" \
    -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; echo "error: the browser build did not configure" >&2; exit 1; }
cmake --build "$build" -j"$jobs"
cmake --build "$build" -j"$jobs" --target schoolmath_single_file
echo "== the program built for the browser in $(( SECONDS - started )) s"
version=$(cat "$build/schoolmath-version.txt")

# ---- the folder, the zip, the single-file page ----------------------------------
# The files the build has and the licence texts and source pointers of the
# tree go in through the build's install rules (packaging/web/web.cmake);
# what is made from them, here.
stage=$build/schoolmath-$version-web
echo "== laying out $stage"
rm -rf "$stage"
cmake --install "$build" --component web --prefix "$stage" >/dev/null
for size in 192 512; do
    rsvg-convert -w $size -h $size resources/launcher/hand.svg -o "$stage/icons/hand_$size.png"
done
/usr/bin/python3 packaging/web/make-pages.py folder packaging/web/index.html "$stage/index.html" "$version"
# The fonts' own licence, which Debian's copyright file gives in part only
# (it leaves out the terms of the glyphs taken from the Arev fonts).
/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont
print(TTFont(sys.argv[1])["name"].getDebugName(13))' \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf >"$stage/licenses/fonts-dejavu/LICENSE.txt"
# Last, the service worker: it lists the page's files with their digests.
/usr/bin/python3 packaging/web/make-pages.py worker packaging/web/service-worker.js "$stage/service-worker.js" \
    "$version" "$stage"

zip=$build/schoolmath-$version-web.zip
rm -f "$zip"
(cd "$build" && TZ=UTC zip -rqX9 "$zip" "schoolmath-$version-web")
echo "== $(basename "$zip"): $(du -k "$zip" | cut -f1) KiB"

# The program's source, as SOURCES.txt names it: the tracked files (debian/
# aside, as in the package's own tarball), as they stand in this tree.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    tarball=$build/schoolmath-$version.tar.gz
    git -C "$source_dir" ls-files -z -- . ':(exclude)debian' \
        | tar -C "$source_dir" --null -T - --transform "s|^|schoolmath-$version/|" -czf "$tarball"
    echo "== $(basename "$tarball"): $(du -k "$tarball" | cut -f1) KiB"
fi

single=$build/schoolmath-$version.html
{
    cat "$build/single-file-notice-head.txt"
    cat "$stage/SOURCES.txt"
    echo
    echo "Liberation Sans, as Schoolmath Sans:"
    sed -n '/^Copyright:/,/^Files: debian/p' "$stage/licenses/fonts-liberation2/copyright.txt" \
        | sed -e '/^Files: debian/d' -e 's/^Copyright://' -e 's/^ \.$//' -e 's/^ //'
    echo "DejaVu Sans:"
    echo
    cat "$stage/licenses/fonts-dejavu/LICENSE.txt"
    echo
    echo "Bitstream Vera Sans:"
    echo
    grep -m1 '^Copyright: ' "$stage/licenses/ttf-bitstream-vera/copyright.txt" | sed 's/^Copyright: //'
    awk 'prev == "" && /^License: Bitstream$/ { text = 1 }
         text && !/^License: / { line = $0; sub(/^ \.$/, "", line); sub(/^ /, "", line); print line }
         { prev = $0 }' "$stage/licenses/ttf-bitstream-vera/copyright.txt"
} >"$build/single-file-notice.txt"
/usr/bin/python3 packaging/web/make-pages.py single packaging/web/index.html "$single" "$version" \
    "$build/schoolmath_single_file.js" resources/launcher/hand_64.png "$build/single-file-notice.txt"
echo "== $(basename "$single"): $(du -k "$single" | cut -f1) KiB"

# What a page downloads: the program's two files, raw and as a server
# compresses them.
for file in "$stage/schoolmath.wasm" "$stage/schoolmath.js"; do
    printf '== %-16s %9d bytes, gzip -9 %9d, brotli %9d\n' "$(basename "$file")" "$(stat -c %s "$file")" \
        "$(gzip -9c "$file" | wc -c)" "$(brotli -c "$file" | wc -c)"
done
