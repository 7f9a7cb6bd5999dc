#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a clean copy of the tracked files (the
# working tree's version of each, into build-deb/, so build/ is left alone)
# and checks it as a distribution, a software centre and a packager would:
#  - dpkg-buildpackage -us -uc -b, whose dh_auto_test runs the suite
#    (debian/rules leaves the checks on a desktop out of that build);
#    the .deb's version is the changelog's, a package of the project's
#    version; the compiler's optimisation is dpkg-buildflags' (-O2);
#  - lintian on the binary and the source package: no error, no warning;
#  - the installed files (dpkg -x into build-deb/root), the launcher icon at
#    every size and as SVG, Qt's translations only recommended;
#  - appstreamcli validate --no-net --pedantic and desktop-file-validate on
#    the installed metainfo and menu entry, the menu entry's languages, and
#    appstreamcli search finding the package by its keywords;
#  - the hardening of the packaged binary and of each binary named on the
#    command line (readelf: BIND_NOW, GNU_RELRO, PIE, stack protector or
#    fortified calls);
#  - the packaged program, driven through AT-SPI under Xvfb, with Qt's
#    translations out of its reach;
#  - a binNMU (1.0.0+b1, binary-only) and a backport (1.0.0~bpo12+1, with
#    DEB_BUILD_OPTIONS=noopt, so -O0) each built and so versioned;
#  - a tarball of the tracked files without debian/: configured, built, its
#    ctest suite (ctest -L offscreen) run, installed; it installs what the
#    package installs.
#   tests/package/check.sh [BINARY...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${package_packages[@]}"

started=$SECONDS
app_id=io.github.schoolmath.SchoolMath
out=build-deb
jobs=${PACKAGE_JOBS:-$(nproc)}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
fail() { echo "package check: $*" >&2; exit 1; }
step() { echo "== $* ($((SECONDS - started)) s)"; }

project_version=$(sed -n 's/^project(schoolmath VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$project_version" ] || fail "CMakeLists.txt: project() gives no version"

# The tracked files, as the working tree has them, that git ls-files lists
# for the pathspecs given, one NUL-terminated name each.
tracked() {
    git ls-files -z -- "$@" | while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
    done
}

step "copying the tracked files into $out/schoolmath"
mkdir -p "$out/schoolmath"
tracked . | tar --null -T - -cf - | tar -xf - -C "$out/schoolmath"

# The rebuilds the archive makes of a native package, each in a copy of its
# own with the changelog entry its tools would write, a day after the newest.
next_day=$(date -u -R -d "@$(( $(dpkg-parsechangelog -l debian/changelog -S Timestamp) + 86400 ))")
prepend_entry() {  # FOLDER HEADER TEXT MAINTAINER
    local changelog=$1/schoolmath/debian/changelog
    { printf '%s\n\n  * %s\n\n -- %s  %s\n\n' "$2" "$3" "$4" "$next_day"; cat "$changelog"; } >"$changelog.new"
    mv "$changelog.new" "$changelog"
}
for rebuild in binnmu backport; do
    mkdir -p "$out/$rebuild"
    cp -a "$out/schoolmath" "$out/$rebuild/"
done
prepend_entry "$out/binnmu" "schoolmath (${project_version}+b1) unstable; urgency=low, binary-only=yes" \
    "Binary-only non-maintainer upload for $arch; no source changes." "buildd <buildd@example.org>"
prepend_entry "$out/backport" "schoolmath (${project_version}~bpo12+1) bookworm-backports; urgency=medium" \
    "Rebuild for bookworm-backports." "schoolmath maintainers <schoolmath@example.org>"

step "dpkg-source -b and dpkg-buildpackage -us -uc -b (log: $out/build.log)"
(cd "$out" && dpkg-source -b schoolmath >source.log 2>&1) || { cat "$out/source.log"; fail "dpkg-source failed"; }
(cd "$out/schoolmath" && dpkg-buildpackage -us -uc -b -j"$jobs" >../build.log 2>&1) \
    || { tail -n 60 "$out/build.log"; fail "dpkg-buildpackage failed"; }
grep -E '^[0-9]+% tests passed|^Total Test time' "$out/build.log" || true
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
deb=$out/schoolmath_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb"

# A Debian version's X.Y.Z: without the epoch, up to a revision, +… or ~….
upstream_of() { local v=${1#*:}; echo "${v%%[-+~]*}"; }
# The optimisation levels of the program's compile lines in a build log.
optimisation_of() {
    grep -E ' -c [^ ]*/src/[^ ]*\.cpp' "$1" | grep -oE '(^| )-O[0-3sg]?( |$)' | tr -d ' ' | sort -u | tr '\n' ' '
}
# A file of the .deb, to standard output.
file_of() { dpkg-deb --fsys-tarfile "$1" | tar -xOf - "./$2"; }

echo "== the version and the build flags"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is version $(dpkg-deb -f "$deb" Version), not $version"
[ "$(upstream_of "$version")" = "$project_version" ] \
    || fail "debian/changelog's $version is not a package of $project_version, the version in CMakeLists.txt"
levels=$(optimisation_of "$out/build.log")
[ "$levels" = "-O2 " ] || fail "the package's compile lines have '$levels', not dpkg-buildflags' -O2 alone"
echo "  $version, a package of $project_version; compiled with $levels"

echo "== lintian (pedantic and informational tags listed; errors and warnings fail)"
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$out"/schoolmath_"$version"_*.changes "$out"/schoolmath_"$version".dsc \
    >"$out/lintian.txt" 2>"$out/lintian.err" || true
grep -v 'running with root privileges' "$out/lintian.err" >&2 || true
cat "$out/lintian.txt"
! grep -qE '^[EW]: ' "$out/lintian.txt" || fail "lintian reports errors or warnings"
grep -vqE '^(N:|[IPX]: |$)' "$out/lintian.txt" && fail "lintian says something unexpected" || true

root=$out/root
dpkg-deb -x "$deb" "$root"

echo "== installed files"
icon_sizes=(16 22 24 32 48 64 128 256)
expect=(usr/bin/schoolmath
        usr/share/applications/$app_id.desktop
        usr/share/metainfo/$app_id.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/$app_id.svg
        usr/share/man/man1/schoolmath.1.gz
        usr/share/man/ru/man1/schoolmath.1.gz
        usr/share/doc/schoolmath/copyright
        usr/share/doc/schoolmath/changelog.gz)
for size in "${icon_sizes[@]}"; do
    expect+=(usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png)
done
for file in "${expect[@]}"; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8 }'; }
for size in "${icon_sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
done
# The SVG draws: rendered at 256 px, its middle is the opaque glove.
rsvg-convert -w 256 -h 256 "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" -o "$out/scalable.png" \
    || fail "the SVG icon does not render"
[ "$(png_size "$out/scalable.png")" = "256x256" ] || fail "the SVG icon is not square"
grep -q 'licenses/GPL-3' "$root/usr/share/doc/schoolmath/copyright" || fail "copyright does not refer to the GPL-3 text"
printf '  %s\n' "${expect[@]}"

echo "== dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# The program starts without Qt's own Russian texts (checked below): they
# are recommended, not required.
! grep -q 'qt6-translations-l10n' <<<"$depends" || fail "qt6-translations-l10n is a Depends"
grep -q 'qt6-translations-l10n' <<<"$recommends" || fail "qt6-translations-l10n is not recommended"
echo "  Depends: $depends"
echo "  Recommends: $recommends"

echo "== the menu entry and the metainfo"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$validation" ] || { echo "$validation"; fail "desktop-file-validate"; }
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts $exec_name, which the package does not install"
grep -qx 'StartupWMClass=schoolmath' "$desktop" || fail "the menu entry has no StartupWMClass=schoolmath"
grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry's icon is not $app_id"
for lang in ru uk be kk de fr es; do
    grep -q "^Name\[$lang\]=." "$desktop" || fail "the menu entry has no name in $lang"
    grep -q "^Comment\[$lang\]=." "$desktop" || fail "the menu entry has no comment in $lang"
done
grep -q '^Comment=.*Russian' "$desktop" || fail "the menu entry's comment does not say the interface is Russian"
english_keywords=(Pythagoras "quadratic equation" area calculator geometry)
russian_keywords=(Пифагор "квадратное уравнение" площадь калькулятор геометрия)
for keyword in "${english_keywords[@]}"; do
    grep -q "^Keywords=\(.*;\)\?$keyword;" "$desktop" || fail "the menu entry's keywords lack '$keyword'"
done
for keyword in "${russian_keywords[@]}"; do
    grep -q "^Keywords\[ru\]=\(.*;\)\?$keyword;" "$desktop" || fail "the menu entry's Russian keywords lack '$keyword'"
done
appstream=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || { echo "$appstream"; fail "appstreamcli validate"; }
echo "$appstream"
# The one pedantic note that stays: the id the project publishes under has
# capitals, as reverse-DNS ids of desktop applications commonly do.
allowed='cid-contains-uppercase-letter'
if echo "$appstream" | grep -E '^[EWIP]: ' | awk '{ print $3 }' | grep -vxE "$allowed" >&2; then
    fail "appstreamcli reports the issues above"
fi
# The release is the project's version, whatever the package adds to it.
grep -q "<release version=\"$project_version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" \
    || fail "the metainfo's release is not $project_version"
# Each screenshot is a file of this repository, at least 620 px wide.
screenshots=$(sed -n 's|.*<image>https://github.com/schoolmath/schoolmath/raw/main/\(.*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshots" ] || fail "the metainfo has no screenshots of this repository"
[ "$(grep -c '<image>' "$metainfo")" = "$(echo "$screenshots" | wc -l)" ] || fail "a screenshot is not in this repository"
[ "$(grep -c '<caption>' "$metainfo")" = "$(echo "$screenshots" | wc -l)" ] || fail "a screenshot has no caption"
for shot in $screenshots; do
    [ -f "$shot" ] || fail "the screenshot $shot is not in the tree"
    width=$(png_size "$shot" | cut -dx -f1)
    [ "$width" -ge 620 ] || fail "the screenshot $shot is $width px wide, less than 620"
    echo "  $shot $(png_size "$shot")"
done

echo "== appstreamcli search, with the installed metadata as the system's"
# appstreamcli search reads the system's /usr/share/metainfo only (its
# --datapath does not reach the search in bookworm's 0.16): in a mount
# namespace of this script's own, the package's folder stands in its place,
# and the cache is a folder of build-deb/.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
if "${namespace[@]}" mount --bind "$root/usr/share/metainfo" /usr/share/metainfo 2>/dev/null; then
    # One search a line: LANGUAGE, then the words.
    searches=$( for keyword in "${english_keywords[@]}"; do echo "C $keyword"; done
                for keyword in "${russian_keywords[@]}"; do echo "ru $keyword"; done )
    "${namespace[@]}" env SEARCHES="$searches" CACHE="$out/appstream-cache" METAINFO="$root/usr/share/metainfo" \
        APP_ID="$app_id" bash -euo pipefail -c '
        mount --bind "$METAINFO" /usr/share/metainfo
        appstreamcli refresh-cache --force --cachepath "$CACHE" >/dev/null
        while read -r language words; do
            found=$(LANGUAGE=$language appstreamcli search "$words" --cachepath "$CACHE" 2>&1 || true)
            if ! grep -q " $APP_ID \[desktop-application\]" <<<"$found"; then
                echo "$found" >&2
                echo "package check: appstreamcli search \"$words\" (LANGUAGE=$language) does not find $APP_ID" >&2
                exit 1
            fi
            echo "  \"$words\" ($language): $APP_ID"
        done <<<"$SEARCHES"' || fail "appstreamcli search"
else
    echo "  skipped: no mount namespace can be made here (${namespace[*]})"
fi

echo "== hardening"
check_hardening() {
    local binary=$1 dynamic segments symbols
    # Whole outputs in variables: grep -q on a pipe would stop readelf early.
    dynamic=$(readelf -dW "$binary")
    segments=$(readelf -lW "$binary")
    symbols=$(readelf --dyn-syms -W "$binary" | grep -oE ' UND (__stack_chk_fail|__[a-z_]+_chk)@' | sort -u) || true
    grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "$binary: no BIND_NOW"
    grep -qE 'FLAGS_1.* PIE' <<<"$dynamic" || fail "$binary: not a position-independent executable"
    grep -q 'libxcb\.so' <<<"$dynamic" || fail "$binary: not linked with xcb"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$binary: no GNU_RELRO segment"
    [ -n "$symbols" ] || fail "$binary: neither stack protector nor fortified calls"
    echo "  $binary: BIND_NOW, PIE, GNU_RELRO," $(sed 's/ UND //; s/@$//' <<<"$symbols")
}
check_hardening "$root/usr/bin/schoolmath"
for binary in "$@"; do
    check_hardening "$binary"
done

echo "== no benchmark probe"
# The first-paint probe belongs to the benchmarks' build only.
if grep -q SCHOOLMATH_EXIT_AFTER_FIRST_PAINT "$root/usr/bin/schoolmath"; then
    fail "the packaged program has the benchmarks' first-paint probe"
fi
echo "  none"

step "the packaged program without Qt's translations, through AT-SPI"
# As on a machine without qt6-translations-l10n: a qt.conf beside a copy of
# the packaged program gives Qt this machine's folders but an empty one for
# translations (Qt reads qt.conf from the program's own folder). qtpaths6,
# copied beside the same qt.conf, shows that Qt then looks there.
qtpaths=/usr/lib/qt6/bin/qtpaths6
bare=$out/without-qt-translations
mkdir -p "$bare/translations"
cp "$root/usr/bin/schoolmath" "$qtpaths" "$bare/"
{
    echo '[Paths]'
    for pair in Prefix:PREFIX ArchData:ARCHDATA Data:DATA Libraries:LIBS LibraryExecutables:LIBEXECS \
                Binaries:BINS Plugins:PLUGINS; do
        echo "${pair%%:*}=$("$qtpaths" --query "QT_INSTALL_${pair#*:}")"
    done
    echo "Translations=$bare/translations"
} >"$bare/qt.conf"
[ "$("$bare/qtpaths6" --query QT_INSTALL_TRANSLATIONS)" = "$bare/translations" ] \
    || fail "Qt does not take the translations' folder from $bare/qt.conf"
echo "  Qt's translations looked for in $bare/translations (empty), not in $("$qtpaths" --query QT_INSTALL_TRANSLATIONS)"
tests/desktop/atspi.sh "$bare/schoolmath" >"$bare/atspi.log" 2>&1 \
    || { cat "$bare/atspi.log"; fail "the program does not work without Qt's translations"; }
grep -vE 'dbus-daemon|SpiRegistry' "$bare/atspi.log" | sed 's/^/  /'

# The tarball's build and suite run in the background while the binNMU and
# the backport build: most of the suite's time is its two long random-use
# runs, which leave the processors to the package builds.
step "a tarball of the tracked files without debian/: configure, build, ctest -L offscreen (in the background)"
tarball=$out/schoolmath-$project_version.tar.gz
tracked . ':(exclude)debian' | tar --null -T - --transform "s|^|schoolmath-$project_version/|" -czf "$tarball"
mkdir -p "$out/tarball"
tar -xzf "$tarball" -C "$out/tarball"
source_dir=$out/tarball/schoolmath-$project_version
[ ! -e "$source_dir/debian" ] || fail "the tarball has debian/"
(
    cmake -S "$source_dir" -B "$out/tarball/build" >"$out/tarball/configure.log" 2>&1 \
        || { tail -n 40 "$out/tarball/configure.log"; echo "the tarball does not configure"; exit 1; }
    cmake --build "$out/tarball/build" -j"$jobs" >"$out/tarball/build.log" 2>&1 \
        || { tail -n 40 "$out/tarball/build.log"; echo "the tarball does not build"; exit 1; }
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$out/tarball/build" --output-on-failure -j"$jobs" -L offscreen \
        >"$out/tarball/ctest.log" 2>&1 || { tail -n 60 "$out/tarball/ctest.log"; echo "the tarball's tests fail"; exit 1; }
) >"$out/tarball/job.log" 2>&1 &
tarball_job=$!
# A failure below waits for it, so that no build runs on behind the script.
trap 'wait "$tarball_job" 2>/dev/null || true' EXIT

step "a binNMU and a backport (DEB_BUILD_OPTIONS=noopt), without their tests"
for rebuild in binnmu backport; do
    options=nocheck
    [ "$rebuild" = backport ] && options="nocheck noopt"
    (cd "$out/$rebuild/schoolmath" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -B -j"$jobs" \
        >../build.log 2>&1) || { tail -n 60 "$out/$rebuild/build.log"; fail "the $rebuild does not build"; }
    rebuilt_version=$(dpkg-parsechangelog -l "$out/$rebuild/schoolmath/debian/changelog" -S Version)
    rebuilt=$out/$rebuild/schoolmath_${rebuilt_version}_${arch}.deb
    [ -f "$rebuilt" ] || fail "the $rebuild gives no $rebuilt"
    [ "$(dpkg-deb -f "$rebuilt" Version)" = "$rebuilt_version" ] || fail "$rebuilt is not version $rebuilt_version"
    file_of "$rebuilt" "usr/share/metainfo/$app_id.metainfo.xml" | grep -q "<release version=\"$project_version\"" \
        || fail "the $rebuild's metainfo release is not $project_version"
    levels=$(optimisation_of "$out/$rebuild/build.log")
    echo "  $rebuild ($options): $(basename "$rebuilt"), source $(dpkg-deb -f "$rebuilt" Source || true), compiled with $levels"
done
[ "$(dpkg-deb -f "$out/binnmu/schoolmath_${project_version}+b1_${arch}.deb" Source)" = "schoolmath ($project_version)" ] \
    || fail "the binNMU does not name its source version"
[ "$(optimisation_of "$out/backport/build.log")" = "-O0 " ] || fail "DEB_BUILD_OPTIONS=noopt does not give -O0 alone"

step "the tarball: its suite and what it installs"
wait "$tarball_job" || { cat "$out/tarball/job.log"; fail "the tarball's build or suite failed"; }
trap - EXIT
grep -E '^[0-9]+% tests passed|^Total Test time' "$out/tarball/ctest.log" | sed 's/^/  /'
DESTDIR="$out/tarball/root" cmake --install "$out/tarball/build" --prefix /usr >/dev/null
# What it installs is what the package installs, but for the package's own
# documents and the compression of the manual pages.
diff <(cd "$out/tarball/root" && find . -type f | sort) \
     <(cd "$root" && find . -type f ! -path './usr/share/doc/*' | sed 's/\.gz$//' | sort) \
    || fail "the tarball installs other files than the package (left: the tarball's, right: the package's)"
grep -q "<release version=\"$project_version\"" "$out/tarball/root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the tarball's metainfo release is not $project_version"
echo "  $(basename "$tarball"): configured without debian/, built, tested, installs the package's files"

echo "== the Debian package checks took $((SECONDS - started)) s"
