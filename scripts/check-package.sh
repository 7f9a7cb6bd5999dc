#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the tracked files (the
# working tree's version of each, into build-deb/, so build/ is left alone)
# and checks it as a distribution would:
#  - dpkg-buildpackage -us -uc -b, whose dh_auto_test runs the whole suite;
#  - lintian on the binary and the source package: no error, no warning;
#  - appstreamcli validate --no-net --pedantic and desktop-file-validate on
#    the installed metainfo and menu entry;
#  - the installed files (dpkg -x into build-deb/root);
#  - the hardening of the packaged binary and of each binary named on the
#    command line (readelf: BIND_NOW, GNU_RELRO, PIE, stack protector or
#    fortified calls).
#   scripts/check-package.sh [BINARY...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${package_packages[@]}"

started=$SECONDS
app_id=io.github.schoolmath.SchoolMath
out=build-deb
rm -rf "$out"
mkdir -p "$out/schoolmath"
fail() { echo "package check: $*" >&2; exit 1; }

echo "== copying the tracked files into $out/schoolmath"
git ls-files -z | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf - | tar -xf - -C "$out/schoolmath"

echo "== dpkg-source -b and dpkg-buildpackage -us -uc -b (log: $out/build.log)"
(cd "$out" && dpkg-source -b schoolmath >source.log 2>&1) || { cat "$out/source.log"; fail "dpkg-source failed"; }
(cd "$out/schoolmath" && dpkg-buildpackage -us -uc -b -j"${PACKAGE_JOBS:-$(nproc)}" >../build.log 2>&1) \
    || { tail -n 60 "$out/build.log"; fail "dpkg-buildpackage failed"; }
grep -E '^[0-9]+% tests passed|^Total Test time' "$out/build.log" || true
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
deb=$out/schoolmath_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || fail "no $deb"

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
expect=(usr/bin/schoolmath
        usr/share/applications/$app_id.desktop
        usr/share/metainfo/$app_id.metainfo.xml
        usr/share/man/man1/schoolmath.1.gz
        usr/share/man/ru/man1/schoolmath.1.gz
        usr/share/doc/schoolmath/copyright
        usr/share/doc/schoolmath/changelog.gz)
for size in 32 64 128; do
    expect+=(usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png)
done
for file in "${expect[@]}"; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8 }'; }
for size in 32 64 128; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
done
grep -q 'licenses/GPL-3' "$root/usr/share/doc/schoolmath/copyright" || fail "copyright does not refer to the GPL-3 text"
printf '  %s\n' "${expect[@]}"

echo "== the menu entry and the metainfo"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$validation" ] || { echo "$validation"; fail "desktop-file-validate"; }
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts $exec_name, which the package does not install"
grep -qx 'StartupWMClass=schoolmath' "$desktop" || fail "the menu entry has no StartupWMClass=schoolmath"
grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry's icon is not $app_id"
appstream=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || { echo "$appstream"; fail "appstreamcli validate"; }
echo "$appstream"
# The one pedantic note that stays: the id the project publishes under has
# capitals, as reverse-DNS ids of desktop applications commonly do.
allowed='cid-contains-uppercase-letter'
if echo "$appstream" | grep -E '^[EWIP]: ' | awk '{ print $3 }' | grep -vxE "$allowed" >&2; then
    fail "appstreamcli reports the issues above"
fi
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" \
    || fail "the metainfo's release is not $version"
# Each screenshot is a file of this repository, at least 620 px wide.
screenshots=$(sed -n 's|.*<image>https://github.com/schoolmath/schoolmath/raw/main/\(.*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshots" ] || fail "the metainfo has no screenshots of this repository"
[ "$(grep -c '<image>' "$metainfo")" = "$(echo "$screenshots" | wc -l)" ] || fail "a screenshot is not in this repository"
for shot in $screenshots; do
    [ -f "$shot" ] || fail "the screenshot $shot is not in the tree"
    width=$(png_size "$shot" | cut -dx -f1)
    [ "$width" -ge 620 ] || fail "the screenshot $shot is $width px wide, less than 620"
    echo "  $shot $(png_size "$shot")"
done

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

echo "== the Debian package checks took $((SECONDS - started)) s"
