#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath for 64-bit Windows on this Debian machine and lays out
# what is handed to schools:
#   build-windows/schoolmath-VERSION/         the program and all it needs, ready to run
#   build-windows/schoolmath-VERSION-win64.zip  that folder, zipped
#   build-windows/schoolmath-VERSION-setup.exe  the installer (NSIS)
#
# Qt for Windows is built once from Debian's own source of qtbase, with the
# options of packaging/windows/qt-options.txt (scripts/lib/qt-from-debian.sh),
# into
#   /var/cache/schoolmath/qt-QTVERSION-mingw   (SCHOOLMATH_WINDOWS_QT overrides it)
# and reused while it is built from the same. To build it again:
#   scripts/build-windows.sh --rebuild-qt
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
source scripts/lib/qt-from-debian.sh
jobs=${SCHOOLMATH_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
qt_prefix=${SCHOOLMATH_WINDOWS_QT:-$(qt_default_prefix windows)}
toolchain=$source_dir/packaging/windows/mingw-w64-x86_64.cmake
qt_from_debian windows "$qt_prefix" "$rebuild_qt"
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
# The files the build has and the licence texts and source pointers of the
# tree go in through the build's install rules (packaging/windows/windows.cmake);
# the DLLs they need, here.
stage=$build/schoolmath-$version
echo "== laying out $stage"
rm -rf "$stage"
cmake --install "$build" --component windows --prefix "$stage" >/dev/null
x86_64-w64-mingw32-strip --strip-debug "$stage/schoolmath.exe"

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
for binary in "$stage/schoolmath.exe" "$stage"/*/*.dll; do
    copy_dependencies "$binary"
done
# Without their debugging sections: the MinGW runtime DLLs keep theirs.
find "$stage" -iname '*.dll' -exec x86_64-w64-mingw32-strip --strip-debug {} +
# Text files as Windows' Notepad reads them.
find "$stage/licenses" "$stage/SOURCES.txt" -type f -exec sed -i 's/\r*$/\r/' {} +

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
