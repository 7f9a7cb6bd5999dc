#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the Windows build under Wine, measured from outside as
# bench/run.sh does on Linux: first_frame (an X client) starts the program
# and times its window's first frame with content, against the bare Qt
# window (schoolmath_baseline.exe) built the same way, in turn.
#   bench/windows.sh [ROUNDS]      (default 10, after 2 warm-up rounds)
# Needs scripts/build-windows.sh to have run; builds first_frame in build-bench/.
set -euo pipefail
# The display and the Wine prefix (tests/support/session.sh); no session bus,
# as before.
SCHOOLMATH_SESSION_BUS=0 source "$(dirname "$0")/../tests/support/session.sh"
cd "$(dirname "$0")/.."
rounds=${1:-10}
build=$PWD/build-windows
[ -f "$build/schoolmath-version.txt" ] || { echo "no Windows build: run scripts/build-windows.sh" >&2; exit 1; }
version=$(cat "$build/schoolmath-version.txt")
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${windows_packages[@]}" libx11-dev libxdamage-dev
cmake --build "$build" --target schoolmath_baseline >/dev/null
# first_frame, the Linux X client, from the benchmarks' own build.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSCHOOLMATH_BENCH=ON >/dev/null
cmake --build build-bench --target first_frame >/dev/null
first_frame=$PWD/build-bench/bench/first_frame

forget_qt_settings

# Both programs from one folder: the shipped one, with the floor beside it.
cp -r "$build/schoolmath-$version" "$work/program"
cp "$build/bench/schoolmath_baseline.exe" "$work/program/"

start_wine_prefix >/dev/null
start_display

# The start prompt's title, as its description gives it.
prompt_title=$(/usr/bin/python3 tests/support/descriptions.py --title startPrompt)
launch() {  # ours|floor -> one line of first_frame
    case $1 in
        ours) "$first_frame" --title "$prompt_title" -- /usr/lib/wine/wine64 "$work/program/schoolmath.exe" ;;
        floor) "$first_frame" --title Baseline -- /usr/lib/wine/wine64 "$work/program/schoolmath_baseline.exe" ;;
    esac 2>>"$work/stderr.txt"
}
# Wine's own processes (the desktop, the services) stay up between rounds.
for _ in 1 2; do launch ours >/dev/null; launch floor >/dev/null; done
: >"$work/ours"; : >"$work/floor"
for i in $(seq "$rounds"); do
    if [ $((i % 2)) = 1 ]; then launch ours >>"$work/ours"; launch floor >>"$work/floor"
    else launch floor >>"$work/floor"; launch ours >>"$work/ours"; fi
done

stats() {  # [printf format of one figure]
    sort -g | awk -v f="${1:-%.0f}" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf f " / " f " / " f, v[1], m, v[NR] }'
}
echo "start-up under Wine $(/usr/lib/wine/wine64 --version | sed 's/^wine-//'), $rounds rounds in turn; min / median / max"
for column in 2:"fork to window mapped, ms" 4:"fork to first frame, ms" 8:"peak RSS at the first frame, kB"; do
    c=${column%%:*}
    printf '%-32s schoolmath %-20s floor %-20s ratio %s\n' "${column#*:}" \
        "$(awk -v c="$c" '{ print $c }' "$work/ours" | stats)" \
        "$(awk -v c="$c" '{ print $c }' "$work/floor" | stats)" \
        "$(paste "$work/ours" "$work/floor" | awk -v c="$c" -v n="$(head -1 "$work/ours" | wc -w)" \
            '{ if ($(c + n) > 0) printf "%.4g\n", $c / $(c + n) }' | stats %.2f)"
done
echo "first frame is the finished window: $(awk '$14 == "yes"' "$work/ours" | wc -l) of $(wc -l <"$work/ours")"
