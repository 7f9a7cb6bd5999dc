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
# the patches of packaging/web/qt-patches/, into
#   /var/cache/schoolmath/qt-6.4.2-wasm   (SCHOOLMATH_WEB_QT overrides it)
# and reused while it is there and built from the same patches; about 5
# minutes on 6 cores. To build it again:  scripts/build-web.sh --rebuild-qt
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
qt_version=6.4.2
qt_package_version=6.4.2+dfsg-10
qt_prefix=${SCHOOLMATH_WEB_QT:-/var/cache/schoolmath/qt-$qt_version-wasm}
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
emscripten_version=$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"[:space:]')
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
jobs=${SCHOOLMATH_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
patches=("$source_dir"/packaging/web/qt-patches/*.patch)
[ -e "${patches[0]}" ] || patches=()
# Qt for the browser: static, as Qt for WebAssembly is, without the modules
# the program does not use, and without what of Qt's own a page would carry
# unused: Markdown and ODF text, the MIME database, animated images, image
# formats the program has none of (it reads PNG, XPM and JPEG), PDF, and the
# widgets and dialogs no window has. That took 0.65 MB (a ninth) off the
# gzip download with the first frame no later; built for size (-Os) another
# 0.6 MB would go, but the first frame came 10 to 25 % later, so Qt stays at
# its -O2.
qt_options=(-DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF
            -DFEATURE_printsupport=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
            -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_textmarkdownreader=OFF
            -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
            -DFEATURE_mimetype_database=OFF -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
            -DFEATURE_imageformat_bmp=OFF -DFEATURE_imageformat_ppm=OFF
            -DFEATURE_imageformat_xbm=OFF -DFEATURE_pdf=OFF -DFEATURE_syntaxhighlighter=OFF
            -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
            -DFEATURE_lcdnumber=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
            -DFEATURE_toolbox=OFF -DFEATURE_splashscreen=OFF -DFEATURE_undoview=OFF
            -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
            -DFEATURE_filedialog=OFF -DFEATURE_inputdialog=OFF -DFEATURE_errormessage=OFF
            -DFEATURE_progressdialog=OFF)
# What the cached Qt was built from: the source's version, the options and the patches.
qt_stamp="$qt_package_version emscripten-$emscripten_version $(printf '%s\n' "${qt_options[@]}" | cat - "${patches[@]}" | sha256sum | cut -c1-16)"

# Qt's build and every program built against it find emscripten through
# EMSDK: a folder laid out as an emsdk, of links into Debian's emscripten.
export EMSDK=$qt_prefix/emsdk
# emscripten's tools run under node, which looks for Debian's JavaScript
# modules (acorn) only when told where they are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
make_emsdk() {
    local root=$EMSDK/upstream/emscripten tool
    rm -rf "$EMSDK"
    mkdir -p "$root"
    echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$EMSDK/.emscripten"
    for tool in /usr/bin/em*; do
        ln -s "$tool" "$root/$(basename "$tool")"
    done
    ln -s /usr/share/emscripten/cmake "$root/cmake"
    # emscripten's CMake toolchain knows its home by this file beside it.
    ln -s /usr/share/emscripten/emranlib.py "$root/emranlib.py"
}

# ---- Qt for the browser, once -------------------------------------------------
build_qt() {
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/schoolmath-qt-XXXXXX")
    trap 'rm -rf "$work"' RETURN
    echo "== fetching Debian's source of qtbase $qt_package_version"
    # apt is given a source list of its own: the machine's lists stay as they are.
    mkdir -p "$work/lists/partial" "$work/source"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/sources.list"
    local apt_options=(-o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=/nonexistent
                       -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_options[@]}" update -qq
    (cd "$work/source" && apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$qt_package_version")
    tar -xf "$work"/source/qt6-base_*.orig.tar.xz -C "$work/source"
    local qt_source=$work/source/qtbase-everywhere-src-$qt_version
    local patch
    for patch in "${patches[@]}"; do
        echo "== applying $(basename "$patch")"
        patch -p1 -s -d "$qt_source" <"$patch"
    done

    find "$qt_prefix" -mindepth 1 ! -path "$qt_lock" -delete
    make_emsdk

    echo "== configuring qtbase for the browser (log: $work/qt-build.log)"
    # Debian's own Qt runs the build's tools (moc, rcc, uic). Qt 6.4 asks for
    # emscripten 3.1.14 and stops at its summary with another; Debian's 3.1.6
    # builds it unchanged once the two versions are named.
    cmake -G Ninja -S "$qt_source" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DEMCC_VERSION="$emscripten_version" -DQT_EMCC_RECOMMENDED_VERSION=3.1.14 \
        "${qt_options[@]}" \
        >"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not configure" >&2; exit 1; }
    echo "== building qtbase for the browser with $jobs jobs (about 3 minutes with 8)"
    cmake --build "$work/build" -j"$jobs" >>"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not build" >&2; exit 1; }
    cmake --install "$work/build" >>"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not install" >&2; exit 1; }

    # The licence texts of Qt and of the code bundled into the parts of it a
    # page holds (Core, Gui, Widgets, the browser's platform plugin with its
    # fonts, the JPEG reader), with the patches applied to it.
    mkdir -p "$qt_prefix/licenses/3rdparty" "$qt_prefix/patches"
    cp -r "$qt_source/LICENSES/." "$qt_prefix/licenses/"
    [ ${#patches[@]} -eq 0 ] || cp "${patches[@]}" "$qt_prefix/patches/"
    /usr/bin/python3 - "$qt_source" "$qt_prefix/licenses/3rdparty" <<'EOF'
import json, os, shutil, sys
source, out = sys.argv[1:]
parts = ['src/corelib/text', 'src/corelib/kernel', 'src/corelib/tools',
         'src/gui/opengl', 'src/gui/painting', 'src/gui/text']
parts += ['src/3rdparty/' + name for name in (
    'blake2', 'double-conversion', 'easing', 'freetype', 'harfbuzz-ng', 'icc', 'libjpeg', 'libpng',
    'md4', 'md5', 'pcre2', 'pixman', 'rfc6234', 'sha1', 'sha3', 'tinycbor', 'wasm', 'zlib')]
index = []
for part in parts:
    with open(os.path.join(source, part, 'qt_attribution.json'), encoding='utf-8') as file:
        entries = json.loads(file.read(), strict=False)
    for entry in entries if isinstance(entries, list) else [entries]:
        folder = os.path.join(out, entry['Id'])
        os.makedirs(folder, exist_ok=True)
        for name in [entry.get('LicenseFile', '')] + entry.get('LicenseFiles', []):
            for licence in filter(None, name.split(',') if name else []):
                path = os.path.join(source, part, licence.strip())
                if os.path.isfile(path):
                    shutil.copy(path, folder)
        index.append('%s %s\n  %s\n  %s\n  %s\n' % (
            entry.get('Name', entry['Id']), entry.get('Version', ''), entry.get('License', ''),
            entry.get('Copyright', '').replace('\n', '\n  '), entry['Id'] + '/'))
with open(os.path.join(out, 'INDEX.txt'), 'w', encoding='utf-8') as file:
    file.write('Code by others within Qt, as its source lists it (qt_attribution.json):\n\n')
    file.write('\n'.join(index))
EOF
    echo "$qt_stamp" >"$qt_prefix/.schoolmath-qt-complete"
}

qt_is_current() {
    [ -f "$qt_prefix/.schoolmath-qt-complete" ] && [ "$(cat "$qt_prefix/.schoolmath-qt-complete")" = "$qt_stamp" ]
}
# The cache is the machine's: made through sudo when not root. Builds on the
# same machine share it through a lock in it: one that builds Qt holds it
# alone, those that build against it hold it together to their end, so that
# no Qt is taken away under a build. A build that finds Qt current shares
# the lock from the start and so runs beside the others.
if ! mkdir -p "$qt_prefix" 2>/dev/null || [ ! -w "$qt_prefix" ]; then
    sudo mkdir -p "$qt_prefix" && sudo chown "$(id -u):$(id -g)" "$qt_prefix"
fi
qt_lock=$qt_prefix/.schoolmath-lock
exec {lock}>>"$qt_lock"
while true; do
    if [ "$rebuild_qt" = 0 ]; then
        flock -n -s "$lock" || { echo "== waiting for Qt to be built into $qt_prefix"; flock -s "$lock"; }
        if qt_is_current; then
            echo "== Qt for the browser: $qt_prefix (scripts/build-web.sh --rebuild-qt builds it again)"
            break
        fi
        flock -u "$lock"
    fi
    flock -n -x "$lock" || { echo "== waiting for the other builds that use $qt_prefix"; flock -x "$lock"; }
    if [ "$rebuild_qt" = 1 ] || ! qt_is_current; then
        started=$SECONDS
        build_qt
        echo "== Qt for the browser built into $qt_prefix in $(( SECONDS - started )) s"
    fi
    rebuild_qt=0
    flock -s "$lock"
    # Between the two another build may have built Qt its own way: again.
    qt_is_current && break
done
[ -f "$EMSDK/.emscripten" ] || make_emsdk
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
stage=$build/schoolmath-$version-web
echo "== laying out $stage"
rm -rf "$stage"
mkdir -p "$stage"/{icons,licenses}
cp "$build"/schoolmath.{js,wasm} "$stage/"
cp resources/launcher/hand_{16,22,24,32,48,64,128,256}.png resources/launcher/hand.svg "$stage/icons/"
for size in 192 512; do
    rsvg-convert -w $size -h $size resources/launcher/hand.svg -o "$stage/icons/hand_$size.png"
done
cp packaging/web/manifest.webmanifest "$stage/"
/usr/bin/python3 packaging/web/make-pages.py folder packaging/web/index.html "$stage/index.html" "$version"

# The licence texts of everything shipped, and where its source is.
mkdir -p "$stage/licenses"/{schoolmath,qt,fonts-liberation2,fonts-dejavu,emscripten}
cp LICENSE "$stage/licenses/schoolmath/LICENSE.txt"
cp -r "$qt_prefix/licenses/." "$stage/licenses/qt/"
cp /usr/share/doc/fonts-liberation2/copyright "$stage/licenses/fonts-liberation2/copyright.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/licenses/fonts-dejavu/copyright.txt"
liberation_version=$(dpkg-query -W -f='${Version}' fonts-liberation2)
dejavu_version=$(dpkg-query -W -f='${Version}' fonts-dejavu-core)
# What the page holds of the two faces is not the faces as they are: each
# folder says what was done to them and under which names they are shipped.
cat >"$stage/licenses/fonts-liberation2/MODIFIED.txt" <<END
What the page holds of Liberation Sans
======================================

schoolmath.wasm holds subsets of the four faces of Liberation Sans (Regular,
Bold, Italic, Bold Italic) from Debian's package fonts-liberation2
$liberation_version: only the characters of Latin, Greek and Cyrillic writing,
combining accents, punctuation, currency signs, letterlike symbols, arrows,
mathematical signs and geometric shapes are kept, with their outlines,
hinting and layout tables unchanged; nothing else was changed but the names.

A subset is a Modified Version in the terms of the SIL Open Font License 1.1
(copyright.txt beside this file), which may not use the Reserved Font Names
"Liberation" (Red Hat) and "Arimo", "Tinos" and "Cousine" (Google). The
subsets are therefore named "Schoolmath Sans": the family, full, unique and
PostScript names in their name tables (SchoolmathSans, SchoolmathSans-Bold,
SchoolmathSans-Italic, SchoolmathSans-BoldItalic). Their copyright,
trademark and licence records are kept as they were; their description says
what was done. They remain under the SIL Open Font License 1.1 and may be
used, changed and passed on under it. The program shows them where its
windows name "MS Sans Serif", "System" and "MS UI Gothic", as it shows
Liberation Sans on a Linux desktop.

The faces as they were: Debian's package fonts-liberation2
(apt-get source fonts-liberation2).
END
# The fonts' own licence, which Debian's copyright file gives in part only
# (it leaves out the terms of the glyphs taken from the Arev fonts).
/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont
print(TTFont(sys.argv[1])["name"].getDebugName(13))' \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf >"$stage/licenses/fonts-dejavu/LICENSE.txt"
cat >"$stage/licenses/fonts-dejavu/MODIFIED.txt" <<END
What the page holds of DejaVu Sans
==================================

schoolmath.wasm holds subsets of the four faces of DejaVu Sans (Book, Bold,
Oblique, Bold Oblique) from Debian's packages fonts-dejavu-core and
fonts-dejavu-extra $dejavu_version: only the characters of Latin, Greek and
Cyrillic writing, combining accents, punctuation, currency signs,
letterlike symbols, arrows, mathematical signs and geometric shapes are
kept, with their outlines, hinting, layout tables and names unchanged.

Their licence (LICENSE.txt beside this file, as the fonts themselves hold
it; Debian's copyright.txt gives its first part) lets the fonts be changed
only under names that contain neither "Bitstream" nor "Vera" (the Bitstream
Vera terms) nor "Tavmjong Bah" nor "Arev" (the Arev terms). "DejaVu Sans"
contains none of them, so the subsets keep the name DejaVu Sans, with the
copyright, trademark and licence records the fonts hold. The program shows
them where its windows name "Verdana", as it shows DejaVu Sans on a Linux
desktop.

Qt's browser platform, compiled into schoolmath.wasm too, carries faces of
its own, whole and unchanged (DejaVu Sans among them; licenses/qt/3rdparty/).

The faces as they were: Debian's packages fonts-dejavu-core and
fonts-dejavu-extra (apt-get source fonts-dejavu).
END
mkdir -p "$stage/licenses/qt6-translations"
cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licenses/qt6-translations/copyright.txt"
# emscripten's runtime in the .js and the C and C++ libraries in the .wasm
# (musl, libc++, libc++abi, compiler-rt), as Debian's package lists them.
cp /usr/share/doc/emscripten/copyright "$stage/licenses/emscripten/copyright.txt"
sed -e "s/@VERSION@/$version/g" -e "s/@QT_PACKAGE_VERSION@/$qt_package_version/g" \
    -e "s/@EMSCRIPTEN_VERSION@/$emscripten_version/g" -e "s/@LIBERATION_VERSION@/$liberation_version/g" \
    -e "s/@DEJAVU_VERSION@/$dejavu_version/g" packaging/web/SOURCES.txt >"$stage/SOURCES.txt"
if [ ${#patches[@]} -gt 0 ]; then
    mkdir -p "$stage/licenses/qt/patches"
    cp "${patches[@]}" "$stage/licenses/qt/patches/"
fi
sed "s/VERSION/$version/g" packaging/web/README.txt >"$stage/README.txt"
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
    echo "Школьная математика $version: the whole program in one page. schoolmath is free software under"
    echo "the GNU GPL version 3; it holds Qt (GPL version 3), subsets of two fonts, Qt's Russian texts and"
    echo "emscripten's runtime. Their licences are in licenses/ of schoolmath-$version-web.zip, published"
    echo "beside this page; the fonts' licences follow below too, and where the corresponding source is."
    echo
    echo "The fonts are subsets (only some characters kept) of Liberation Sans, renamed \"Schoolmath Sans\""
    echo "as the SIL Open Font License 1.1 asks of a Modified Version (its Reserved Font Names \"Liberation\","
    echo "\"Arimo\", \"Tinos\" and \"Cousine\" are not used), and of DejaVu Sans, whose licence keeps only"
    echo "\"Bitstream\", \"Vera\", \"Tavmjong Bah\" and \"Arev\" out of a changed font's names and which so"
    echo "keeps its name. Each remains under its own licence."
    echo
    cat "$stage/SOURCES.txt"
    echo
    echo "Liberation Sans, as Schoolmath Sans:"
    sed -n '/^Copyright:/,/^Files: debian/p' "$stage/licenses/fonts-liberation2/copyright.txt" \
        | sed -e '/^Files: debian/d' -e 's/^Copyright://' -e 's/^ \.$//' -e 's/^ //'
    echo "DejaVu Sans:"
    echo
    cat "$stage/licenses/fonts-dejavu/LICENSE.txt"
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
