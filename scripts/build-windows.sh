#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath for 64-bit Windows on this Debian machine and lays out
# what is handed to schools:
#   build-windows/schoolmath-VERSION/         the program and all it needs, ready to run
#   build-windows/schoolmath-VERSION-win64.zip  that folder, zipped
#   build-windows/schoolmath-VERSION-setup.exe  the installer (NSIS)
#
# Qt for Windows is built once from Debian's own source of qtbase into
#   /var/cache/schoolmath/qt-6.4.2-mingw   (SCHOOLMATH_WINDOWS_QT overrides it)
# and reused whenever it is there; about 8 minutes on 8 cores. To build it
# again:  scripts/build-windows.sh --rebuild-qt
#
#   scripts/build-windows.sh [--rebuild-qt] [--qt-only]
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

scripts/ensure-packages.sh "${build_packages[@]}" "${windows_packages[@]}"

source_dir=$PWD
qt_version=6.4.2
qt_package_version=6.4.2+dfsg-10
qt_prefix=${SCHOOLMATH_WINDOWS_QT:-/var/cache/schoolmath/qt-$qt_version-mingw}
toolchain=$source_dir/packaging/windows/mingw-w64-x86_64.cmake
jobs=${SCHOOLMATH_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

# ---- Qt for Windows, once ---------------------------------------------------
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

    echo "== configuring qtbase for Windows (log: $work/qt-build.log)"
    # The cache is the machine's: made through sudo when not root.
    if ! mkdir -p "$qt_prefix" 2>/dev/null || [ ! -w "$qt_prefix" ]; then
        sudo mkdir -p "$qt_prefix" && sudo chown "$(id -u):$(id -g)" "$qt_prefix"
    fi
    find "$qt_prefix" -mindepth 1 -delete
    # Debian's own Qt runs the build's tools (moc, rcc, uic). Debian's source
    # leaves out wintab.h, hence no tablet events; the Windows platform plugin
    # of 6.4 does not build without OpenGL, which it then loads at run time.
    cmake -G Ninja -S "$work"/source/qtbase-everywhere-src-$qt_version -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        >"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not configure" >&2; exit 1; }
    echo "== building qtbase for Windows with $jobs jobs (about 8 minutes with 8)"
    cmake --build "$work/build" -j"$jobs" >>"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not build" >&2; exit 1; }
    cmake --install "$work/build" >>"$work/qt-build.log" 2>&1 \
        || { tail -n 60 "$work/qt-build.log"; echo "error: qtbase did not install" >&2; exit 1; }
    # The licence texts of Qt and of the libraries bundled into it.
    mkdir -p "$qt_prefix/licenses"
    cp -r "$work"/source/qtbase-everywhere-src-$qt_version/LICENSES/. "$qt_prefix/licenses/"
    local third_party="$work"/source/qtbase-everywhere-src-$qt_version/src/3rdparty
    local name file
    for name in zlib pcre2 harfbuzz-ng freetype libpng libjpeg double-conversion md4c; do
        for file in "$third_party/$name"/{LICENSE,LICENCE,COPYING,README,LICENSE.txt,LICENCE.txt,COPYING.txt,LICENSE.md,docs/LICENSE.TXT,docs/FTL.TXT,LICENSE.md}; do
            if [ -f "$file" ]; then
                mkdir -p "$qt_prefix/licenses/3rdparty/$name"
                cp "$file" "$qt_prefix/licenses/3rdparty/$name/"
            fi
        done
    done
    echo "$qt_package_version" >"$qt_prefix/.schoolmath-qt-complete"
}

if [ "$rebuild_qt" = 1 ] || [ ! -f "$qt_prefix/.schoolmath-qt-complete" ]; then
    started=$SECONDS
    build_qt
    echo "== Qt for Windows built into $qt_prefix in $(( SECONDS - started )) s"
else
    echo "== Qt for Windows: $qt_prefix (scripts/build-windows.sh --rebuild-qt builds it again)"
fi
# Qt's own texts in Russian, from Debian's catalogue of the same Qt version,
# where the tests' Qt looks for them.
mkdir -p "$qt_prefix/translations"
cp -u /usr/share/qt6/translations/qtbase_*.qm "$qt_prefix/translations/"
[ "$qt_only" = 1 ] && exit 0

# ---- the program and its tests ---------------------------------------------
build=$source_dir/build-windows
echo "== configuring and building the program for Windows into build-windows/"
started=$SECONDS
# Qt's own toolchain file hands on to ours: named again here, since the one
# Qt was built with may have stood in another clone.
mkdir -p "$build"
"$qt_prefix/bin/qt-cmake" -G Ninja -S "$source_dir" -B "$build" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCHOOLMATH_GALLERY=OFF >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; echo "error: the Windows build did not configure" >&2; exit 1; }
cmake --build "$build" -j"$jobs"
echo "== the program built for Windows in $(( SECONDS - started )) s"
version=$(cat "$build/schoolmath-version.txt")

# ---- the folder, the zip ------------------------------------------------------
stage=$build/schoolmath-$version
echo "== laying out $stage"
rm -rf "$stage"
mkdir -p "$stage"/{platforms,styles,imageformats,translations,fonts,licenses}

# Where the DLLs a Windows binary names are found; what is found nowhere here
# is Windows' own.
dll_dirs=("$qt_prefix/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dll_dirs+=("$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
find_dll() {
    local dir
    for dir in "${dll_dirs[@]}"; do
        find "$dir" -maxdepth 1 -iname "$1" -print -quit
    done | head -n 1
}
# Copies the DLLs a binary needs beside the program, and theirs in turn.
copy_dependencies() {
    local name path
    for name in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$stage/$name" ] && continue
        path=$(find_dll "$name")
        [ -n "$path" ] || continue
        cp "$path" "$stage/$name"
        copy_dependencies "$stage/$name"
    done
}
cp "$build/schoolmath.exe" "$stage/"
x86_64-w64-mingw32-strip --strip-debug "$stage/schoolmath.exe"
# The window-system plugin, the native style and the one image format Qt does
# not hold itself (the Pythagorean window's JPEG picture).
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt_prefix/plugins/imageformats/qjpeg.dll" "$stage/imageformats/"
for binary in "$stage/schoolmath.exe" "$stage"/*/*.dll; do
    copy_dependencies "$binary"
done
# Without their debugging sections: the MinGW runtime DLLs keep theirs.
find "$stage" -iname '*.dll' -exec x86_64-w64-mingw32-strip --strip-debug {} +
# Qt looks for its plugins and translations beside the program.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf "$stage/fonts/"

# The licence texts of everything shipped.
mkdir -p "$stage/licenses"/{schoolmath,qt,fonts-liberation2,mingw-w64-runtime,gcc-runtime}
cp LICENSE "$stage/licenses/schoolmath/LICENSE.txt"
cp -r "$qt_prefix/licenses/." "$stage/licenses/qt/"
cp /usr/share/doc/fonts-liberation2/copyright "$stage/licenses/fonts-liberation2/copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime/copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime/copyright.txt"
# Text files as Windows' Notepad reads them.
find "$stage/licenses" -type f -exec sed -i 's/\r*$/\r/' {} +

zip=$build/schoolmath-$version-win64.zip
rm -f "$zip"
(cd "$build" && TZ=UTC zip -rqX9 "$zip" "schoolmath-$version")
echo "== $(basename "$zip"): $(du -k "$zip" | cut -f1) KiB"

# ---- the installer ------------------------------------------------------------
# The installer's lines for each file of the folder, and the uninstaller's.
files_nsh=$build/installer-files.nsh
unfiles_nsh=$build/installer-unfiles.nsh
windows_path() { printf '%s' "$1" | tr / '\\'; }
{
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        dir=${dir#.}; dir=${dir#/}
        if [ -n "$dir" ]; then
            echo "SetOutPath \"\$INSTDIR\\$(windows_path "$dir")\""
        else
            echo "SetOutPath \"\$INSTDIR\""
        fi
        (cd "$stage/${dir:-.}" && find . -maxdepth 1 -type f | sort) | while read -r file; do
            echo "File \"$stage/${dir:+$dir/}${file#./}\""
        done
    done
    echo "SetOutPath \"\$INSTDIR\""
} >"$files_nsh"
{
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        echo "Delete \"\$INSTDIR\\$(windows_path "${file#./}")\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        echo "RMDir \"\$INSTDIR\\$(windows_path "${dir#./}")\""
    done
} >"$unfiles_nsh"
setup=$build/schoolmath-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
    -DSTAGE="$stage" -DFILES="$files_nsh" -DUNFILES="$unfiles_nsh" \
    -DOUTFILE="$setup" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" "$build/installer.nsi"
echo "== $(basename "$setup"): $(du -k "$setup" | cut -f1) KiB"
