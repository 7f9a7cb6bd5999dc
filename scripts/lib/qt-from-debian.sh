# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Qt built from Debian's own source of qtbase for another platform: the
# browser (web) or 64-bit Windows (windows). Sourced by scripts/build-web.sh,
# scripts/build-windows.sh, bench/web/qt-variants.sh and
# tests/support/cached-qt.sh, from the top of the tree:
#
#   source scripts/lib/qt-from-debian.sh
#   qt_default_prefix TARGET         where the machine caches that Qt
#   qt_options TARGET                its Qt options, one a line
#   qt_from_debian TARGET PREFIX REBUILD [OPTION...]
#
# qt_from_debian makes PREFIX hold Qt for TARGET and keeps it there for the
# caller: the version of qtbase is that of the installed qt6-base-dev (the
# build's tools, moc, rcc and uic, are Debian's own, which must match); the
# options are packaging/TARGET/qt-options.txt's, then the OPTIONs given (a
# benchmark's variant); the patches are packaging/TARGET/qt-patches/*.patch.
# PREFIX is reused while its stamp (that version, the compiler, the options
# and the patches) is the one they make now; otherwise, or with REBUILD=1,
# the source is fetched through the machine's own apt sources, unpacked,
# patched, configured, built and installed there. The licence texts of Qt
# and of the code of others in the parts named by
# packaging/TARGET/qt-attributions.txt go into PREFIX/licenses, the patches
# into PREFIX/patches.
#
# Builds share PREFIX through a lock in it: the one that builds Qt holds it
# alone, those that build against it hold it together until they end (the
# lock is the caller's open file), so that no Qt is taken away under a build.

qt_root=${qt_root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}

# The version of Debian's qtbase, as the installed qt6-base-dev has it.
qt_package_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev
}

# Qt's own version within it: 6.4.2 of 6.4.2+dfsg-10.
qt_version() {
    local version
    version=$(qt_package_version)
    version=${version#*:}
    echo "${version%%[+~-]*}"
}

qt_default_prefix() {
    case "$1" in
        web) echo "/var/cache/schoolmath/qt-$(qt_version)-wasm" ;;
        windows) echo "/var/cache/schoolmath/qt-$(qt_version)-mingw" ;;
        *) echo "qt-from-debian: no target $1 (web, windows)" >&2; return 2 ;;
    esac
}

# The words of a list file, one item a line, without its comments.
qt_list() {
    sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$1"
}

qt_options() {
    qt_list "$qt_root/packaging/$1/qt-options.txt"
}

# What the Qt of each target is configured with besides its options: the
# compiler, and Debian's own Qt, which runs the build's tools.
qt_target_arguments() {
    local host_cmake_dir
    host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
    case "$1" in
        web)
            # Qt 6.4 asks for emscripten 3.1.14 and stops at its summary with
            # another; Debian's builds it unchanged once the two are named.
            echo "-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake"
            echo "-DEMCC_VERSION=$(qt_emscripten_version)"
            echo "-DQT_EMCC_RECOMMENDED_VERSION=3.1.14" ;;
        windows)
            echo "-DCMAKE_TOOLCHAIN_FILE=$qt_root/packaging/windows/mingw-w64-x86_64.cmake" ;;
    esac
    echo "-DCMAKE_BUILD_TYPE=Release"
    echo "-DQT_HOST_PATH=/usr"
    echo "-DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir"
}

# What of the compiler the stamp holds.
qt_compiler() {
    case "$1" in
        web) echo "emscripten-$(qt_emscripten_version)" ;;
        windows) echo "mingw-w64-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)" ;;
    esac
}

qt_emscripten_version() {
    tr -d '"[:space:]' </usr/share/emscripten/emscripten-version.txt
}

# Qt's build and every program built against Qt for the browser find
# emscripten through EMSDK: a folder laid out as an emsdk, of links into
# Debian's emscripten. emscripten's tools run under node, which looks for
# Debian's JavaScript modules (acorn) only when told where they are.
qt_emsdk() {
    export EMSDK=$1
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    [ -f "$EMSDK/.emscripten" ] && return 0
    local root=$EMSDK/upstream/emscripten tool
    rm -rf "$EMSDK"
    mkdir -p "$root"
    for tool in /usr/bin/em*; do
        ln -s "$tool" "$root/$(basename "$tool")"
    done
    ln -s /usr/share/emscripten/cmake "$root/cmake"
    # emscripten's CMake toolchain knows its home by this file beside it.
    ln -s /usr/share/emscripten/emranlib.py "$root/emranlib.py"
    echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$EMSDK/.emscripten"
}

# qt_fetch_source FOLDER: Debian's source of the installed qtbase's version,
# unpacked into FOLDER/qtbase-everywhere-src-VERSION. apt is given deb-src
# lines of its own, made from the URIs and suites of the machine's deb
# sources (a school's mirror or proxy serves them as it serves the rest);
# the machine's lists stay as they are.
qt_fetch_source() {
    local folder=$1
    mkdir -p "$folder/apt/lists/partial" "$folder/apt/sources.list.d"
    : >"$folder/apt/sources.list"
    /usr/bin/python3 "$qt_root/scripts/lib/deb-src-sources.py" >"$folder/apt/sources.list.d/deb-src.sources"
    if [ ! -s "$folder/apt/sources.list.d/deb-src.sources" ]; then
        echo "error: the machine's apt sources name no deb source to fetch qtbase's source from" >&2
        return 1
    fi
    local apt_options=(-o Dir::Etc::sourcelist="$folder/apt/sources.list"
                       -o Dir::Etc::sourceparts="$folder/apt/sources.list.d"
                       -o Dir::State::Lists="$folder/apt/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_options[@]}" update -qq
    (cd "$folder" && apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$(qt_package_version)")
    tar -xf "$folder"/qt6-base_*.orig.tar.xz -C "$folder"
    [ -d "$folder/qtbase-everywhere-src-$(qt_version)" ]
}

qt_patches() {
    local patch
    for patch in "$qt_root/packaging/$1"/qt-patches/*.patch; do
        [ -e "$patch" ] && echo "$patch"
    done
    return 0
}

# What PREFIX must have been built from: the package's version, the
# compiler, and a digest of the options and the patches.
qt_stamp() {
    local target=$1; shift
    local patches
    mapfile -t patches < <(qt_patches "$target")
    echo "$(qt_package_version) $(qt_compiler "$target") $({ qt_options "$target"; [ $# -eq 0 ] || printf '%s\n' "$@"; } \
        | cat - "${patches[@]}" | sha256sum | cut -c1-16)"
}

qt_is_current() {  # PREFIX STAMP
    [ -f "$1/.schoolmath-qt-complete" ] && [ "$(cat "$1/.schoolmath-qt-complete")" = "$2" ]
}

# qt_build TARGET PREFIX [OPTION...]: the whole build, into an emptied PREFIX.
qt_build() {
    local target=$1 prefix=$2; shift 2
    local work log options arguments patches patch started=$SECONDS
    work=$(mktemp -d "${TMPDIR:-/tmp}/schoolmath-qt-XXXXXX")
    log=$work/qt-build.log
    echo "== fetching Debian's source of qtbase $(qt_package_version)"
    qt_fetch_source "$work/source" || { rm -rf "$work"; return 1; }
    local source
    source=$work/source/qtbase-everywhere-src-$(qt_version)
    mapfile -t patches < <(qt_patches "$target")
    for patch in "${patches[@]}"; do
        echo "== applying $(basename "$patch")"
        patch -p1 -s -d "$source" <"$patch" || { echo "error: $(basename "$patch") does not apply" >&2; return 1; }
    done
    find "$prefix" -mindepth 1 ! -name .schoolmath-lock -delete
    [ "$target" = web ] && qt_emsdk "$prefix/emsdk"
    mapfile -t arguments < <(qt_target_arguments "$target")
    mapfile -t options < <(qt_options "$target")
    local step
    for step in configure build install; do
        echo "== qtbase for $target: $step (log: $log)"
        case $step in
            configure) cmake -G Ninja -S "$source" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
                           "${arguments[@]}" "${options[@]}" "$@" ;;
            build) cmake --build "$work/build" -j"${jobs:-6}" ;;
            install) cmake --install "$work/build" ;;
        esac >>"$log" 2>&1 || {
            tail -n 60 "$log"; echo "error: qtbase did not $step (log: $log)" >&2; return 1; }
    done
    # The licence texts of Qt and of the code of others in the parts of it
    # the target ships, and the patches applied to it.
    mkdir -p "$prefix/licenses/3rdparty" "$prefix/patches"
    cp -r "$source/LICENSES/." "$prefix/licenses/" || return 1
    local parts
    mapfile -t parts < <(qt_list "$qt_root/packaging/$target/qt-attributions.txt")
    /usr/bin/python3 "$qt_root/scripts/lib/qt-attributions.py" "$source" "$prefix/licenses/3rdparty" "${parts[@]}" \
        || return 1
    [ ${#patches[@]} -eq 0 ] || cp "${patches[@]}" "$prefix/patches/" || return 1
    qt_stamp "$target" "$@" >"$prefix/.schoolmath-qt-complete"
    rm -rf "$work"
    echo "== Qt for $target built into $prefix in $(( SECONDS - started )) s"
}

qt_from_debian() {
    local target=$1 prefix=$2 rebuild=$3; shift 3
    local stamp
    stamp=$(qt_stamp "$target" "$@")
    # The cache is the machine's: made through sudo when not root.
    if ! mkdir -p "$prefix" 2>/dev/null || [ ! -w "$prefix" ]; then
        sudo mkdir -p "$prefix" && sudo chown "$(id -u):$(id -g)" "$prefix"
    fi
    exec {qt_lock}>>"$prefix/.schoolmath-lock"
    while true; do
        if [ "$rebuild" = 0 ]; then
            flock -n -s "$qt_lock" || { echo "== waiting for Qt to be built into $prefix"; flock -s "$qt_lock"; }
            if qt_is_current "$prefix" "$stamp"; then
                echo "== Qt for $target: $prefix (--rebuild-qt builds it again)"
                break
            fi
            flock -u "$qt_lock"
        fi
        flock -n -x "$qt_lock" || { echo "== waiting for the other builds that use $prefix"; flock -x "$qt_lock"; }
        if [ "$rebuild" = 1 ] || ! qt_is_current "$prefix" "$stamp"; then
            qt_build "$target" "$prefix" "$@" || return 1
        fi
        rebuild=0
        flock -s "$qt_lock"
        # Between the two another build may have built Qt its own way: again.
        qt_is_current "$prefix" "$stamp" && break
    done
    [ "$target" = web ] && qt_emsdk "$prefix/emsdk"
    return 0
}
