#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath, the floor (bench/baseline) and the benchmark programs in
# Release into build-bench/, runs them on one Xvfb, and prints every figure
# as min / median / max over repeated runs: schoolmath's, the floor's, their
# ratio, the target and whether it holds.
#
#   bench/run.sh                full run (about three minutes)
#   BENCH_QUICK=1 bench/run.sh  fewer repetitions, a 5 s idle window
#   BENCH_ONLY=outside bench/run.sh   only start-up as seen from outside
#   BENCH_SESSION_BUS=0 bench/run.sh  without a D-Bus session bus
#
# Raw output of every program is kept in build-bench/bench-results/.
set -euo pipefail
# A desktop session has a D-Bus session bus. Without one, every start of a Qt
# program has dbus-launch start a bus first (several milliseconds, the
# program and the floor alike, and a bus left running for each X server).
# BENCH_SESSION_BUS=0 measures without one. The bus and the one X server
# of the whole run come from tests/support/session.sh.
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export SCHOOLMATH_OWN_SESSION=1
SCHOOLMATH_SESSION_BUS=${BENCH_SESSION_BUS:-1} source "$(dirname "$0")/../tests/support/session.sh"
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" xvfb xdotool x11-utils libx11-dev libxdamage-dev dbus-daemon

if [ "${BENCH_QUICK:-0}" = 1 ]; then
    startup_runs=8 memory_runs=2 idle_runs=1 idle_seconds=5 cold_runs=3
    build_samples=10 build_cycles=100 handler_calls=300 conversion_passes=30
else
    startup_runs=30 memory_runs=5 idle_runs=3 idle_seconds=30 cold_runs=10
    build_samples=50 build_cycles=1000 handler_calls=2000 conversion_passes=200
fi

# The start prompt's title, plain and as a pattern, and the centre of its
# Ok, as the descriptions give them (tests/support/descriptions.py).
prompt_title=$(/usr/bin/python3 tests/support/descriptions.py --title startPrompt)
prompt_pattern=$(/usr/bin/python3 tests/support/descriptions.py | sed -n 's/^window|startPrompt|\([^|]*\)|.*/\1/p')
prompt_ok=$(/usr/bin/python3 tests/support/descriptions.py | sed -n 's/^control|startPrompt\/Command1|\([0-9]*\)|\([0-9]*\)$/\1 \2/p')
[ -n "$prompt_title" ] && [ -n "$prompt_pattern" ] && [ -n "$prompt_ok" ] || { echo "no start prompt in tests/support/descriptions.py" >&2; exit 1; }

build=build-bench
echo "== building Release into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSCHOOLMATH_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target schoolmath_probed schoolmath_baseline bench_windows bench_handlers \
    bench_numeric bench_all_windows_memory first_frame >/dev/null
program=$build/bench/schoolmath_probed
floor=$build/bench/schoolmath_baseline
first_frame=$build/bench/first_frame
results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"

start_display
export QT_QPA_PLATFORM=xcb
unset SCHOOLMATH_EXIT_AFTER_FIRST_PAINT

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && bus="a D-Bus session bus" || bus="no D-Bus session bus"
echo "== machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), \
$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); $bus; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- helpers

# "min median max" of the numbers on stdin, one a line.
stats()
{
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "nan nan nan"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.6g %.6g %.6g\n", v[1], m, v[NR] }'
}

# Element-wise a/b of two files of numbers.
ratios() { paste "$1" "$2" | awk '{ if ($2 > 0) printf "%.6g\n", $1 / $2 }'; }

# A line of the table: figure, ours "min med max", floor's, ratio's, target, verdict.
row()
{
    printf "%-34s %-26s %-26s %-22s %-16s %s\n" "$1" "$2" "$3" "$4" "$5" "$6"
}
fmt() { awk '{ printf "%s / %s / %s", $1, $2, $3 }'; }
holds() { awk -v v="$1" -v op="$2" -v t="$3" 'BEGIN {
    ok = (op == "<=") ? (v <= t) : (v >= t); print ok ? "holds" : "MISSED" }'; }
median() { awk '{ print $2 }'; }

# Runs a program with the first-paint hook; prints its report line.
first_paint()
{
    SCHOOLMATH_EXIT_AFTER_FIRST_PAINT=${EPOCHREALTIME/,/.} "$1" 2>>"$results/stderr.txt"
}

header()
{
    echo
    echo "== $1"
    row "figure" "schoolmath min/med/max" "floor min/med/max" "ratio min/med/max" "target" ""
}

# ---- start-up seen from outside: the X server's view

# first_frame forks and execs the program as a user would start it, with no
# hook; it times the window's map and its first frame with content.
outside_row()  # label column-of-first_frame's-line target [first second]: columns of two programs and their ratio
{
    local a=$results/outside-${4:-ours} b=$results/outside-${5:-floor} s f r
    s=$(awk -v c="$2" '{ print $c }' "$a" | stats)
    f=$(awk -v c="$2" '{ print $c }' "$b" | stats)
    r=$(paste "$a" "$b" | awk -v c="$2" -v n="$(head -1 "$a" | wc -w)" '{ if ($(c + n) > 0) printf "%.6g\n", $c / $(c + n) }' | stats)
    if [ -n "$3" ]; then
        row "$1" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "<= $3x" "$(holds "$(median <<<"$r")" "<=" "$3")"
    else
        row "$1" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "" ""
    fi
}

outside()
{
    local i k which
    local -a kinds=(ours floor fonts) command
    echo "== start-up from outside: $startup_runs rounds of schoolmath, the floor and the floor in the prompt's fonts, in turn (2 warm-up rounds discarded)"
    launch()  # kind -> one line of first_frame
    {
        case $1 in
            ours) "$first_frame" --title "$prompt_title" -- "$program" ;;
            floor) "$first_frame" --title Baseline -- "$floor" ;;
            fonts) "$first_frame" --title Baseline -- "$floor" --prompt-fonts ;;
        esac 2>>"$results/stderr.txt"
    }
    for _ in 1 2; do for which in "${kinds[@]}"; do launch "$which" >/dev/null; done; done
    for which in "${kinds[@]}"; do : >"$results/outside-$which"; done
    for i in $(seq "$startup_runs"); do
        for k in 0 1 2; do
            which=${kinds[$(((i + k) % 3))]}
            launch "$which" >>"$results/outside-$which"
        done
    done
}

outside_table()
{
    header "start-up from outside, as the X server sees it ($startup_runs rounds)"
    outside_row "fork to window mapped, ms" 2 ""
    outside_row "fork to first frame, ms" 4 1.05
    outside_row "  first frame after the map, ms" 6 ""
    outside_row "peak RSS at the first frame, kB" 8 ""
    outside_row "peak RSS 0.3 s later, kB" 10 ""
    local complete total
    complete=$(awk '$14 == "yes"' "$results/outside-ours" | wc -l)
    total=$(wc -l <"$results/outside-ours")
    row "  first frame is the finished window" "$complete of $total" \
        "$(awk '$14 == "yes"' "$results/outside-floor" | wc -l) of $(wc -l <"$results/outside-floor")" "" "all" \
        "$([ "$complete" = "$total" ] && echo holds || echo MISSED)"
    echo "floor in the prompt's fonts       (its figures, the floor's and their ratio; then schoolmath against it)"
    outside_row "  fork to first frame, ms" 4 "" fonts floor
    outside_row "  peak RSS at the first frame, kB" 8 "" fonts floor
    outside_row "  schoolmath: first frame, ms" 4 "" ours fonts
}

if [ "${BENCH_ONLY:-}" = outside ]; then
    outside
    outside_table
    echo
    echo "Verdicts use the median. Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg). Raw output: $results/"
    exit 0
fi

# ---- start-up and peak memory right after it

echo "== start-up: $startup_runs runs each, alternating (2 warm-up runs discarded)"
for _ in 1 2; do first_paint "$program" >/dev/null; first_paint "$floor" >/dev/null; done
: >"$results/startup-ours" ; : >"$results/startup-floor"
: >"$results/rss-ours" ; : >"$results/rss-floor"
: >"$results/cpu-ours" ; : >"$results/cpu-floor"
for i in $(seq "$startup_runs"); do
    if [ $((i % 2)) = 1 ]; then order=("$program" "$floor"); else order=("$floor" "$program"); fi
    for binary in "${order[@]}"; do
        line=$(first_paint "$binary")
        [ "$binary" = "$program" ] && which=ours || which=floor
        echo "$line" | awk '{ print $2 }' >>"$results/startup-$which"
        echo "$line" | awk '{ print $4 }' >>"$results/rss-$which"
        echo "$line" | awk '{ print $7 }' >>"$results/cpu-$which"
    done
done

outside

# ---- peak memory after opening every window once

for _ in $(seq "$memory_runs"); do
    "$build/bench/bench_all_windows_memory" 2>>"$results/stderr.txt" | awk '/all-windows/ { print $3 }'
done >"$results/rss-all-ours"

# ---- idle CPU after "Ok", the clock ticking

# Sum over all threads of the time on a CPU, in ns, and the context switches.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s }'; }

wait_visible()  # pid name-regex -> window id
{
    timeout 20 xdotool search --sync --onlyvisible --pid "$1" --name "$2" | head -1
}

idle_sample()  # pid label
{
    local pid=$1 label=$2 ns0 t0 c0 ns1 t1 c1
    ns0=$(cpu_ns "$pid"); t0=$(cpu_ticks "$pid"); c0=$(switches "$pid")
    sleep "$idle_seconds"
    ns1=$(cpu_ns "$pid"); t1=$(cpu_ticks "$pid"); c1=$(switches "$pid")
    awk -v n=$((ns1 - ns0)) -v s="$idle_seconds" 'BEGIN { printf "%.6g\n", n / (s * 1e9) * 100 }' \
        >>"$results/idle-$label"
    awk -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
        'BEGIN { printf "%.6g\n", t / hz / s * 100 }' >>"$results/idle-ticks-$label"
    awk -v c=$((c1 - c0)) -v s="$idle_seconds" 'BEGIN { printf "%.6g\n", c / s }' >>"$results/wakeups-$label"
}

echo "== idle CPU: $idle_runs runs of ${idle_seconds} s, schoolmath and the floor side by side"
for label in ours floor; do : >"$results/idle-$label"; : >"$results/idle-ticks-$label"; : >"$results/wakeups-$label"; done
for _ in $(seq "$idle_runs"); do
    "$program" 2>>"$results/stderr.txt" &
    ours_pid=$!; pids+=("$ours_pid")
    prompt=$(wait_visible "$ours_pid" "$prompt_pattern")
    # "Ok" is Command1 of the start prompt: a click in its middle.
    xdotool mousemove --window "$prompt" $prompt_ok click 1
    for _ in $(seq 100); do
        [ "$(xdotool search --onlyvisible --pid "$ours_pid" 2>/dev/null | wc -l)" = 2 ] && break
        sleep 0.05
    done
    if [ "$(xdotool search --onlyvisible --pid "$ours_pid" | wc -l)" != 2 ]; then
        echo "error: after Ok the main window and the clock did not both show" >&2
        exit 1
    fi
    # The floor opens where the prompt was, so it starts once Ok is clicked.
    "$floor" 2>>"$results/stderr.txt" &
    floor_pid=$!; pids+=("$floor_pid")
    wait_visible "$floor_pid" '^Baseline$' >/dev/null
    sleep 1
    idle_sample "$ours_pid" ours &
    ours_sampler=$!
    idle_sample "$floor_pid" floor &
    floor_sampler=$!
    wait "$ours_sampler" "$floor_sampler"
    kill "$ours_pid" "$floor_pid"
    wait "$ours_pid" "$floor_pid" 2>/dev/null || true
done

# ---- windows, handlers, conversions

echo "== window builds: $cold_runs processes for first builds; $build_samples builds each, then $build_cycles unload/reload cycles"
for _ in $(seq "$cold_runs"); do
    "$build/bench/bench_windows" --samples 0 --cycles 0 2>>"$results/stderr.txt"
done >"$results/windows-cold.txt"
for _ in $(seq "$cold_runs"); do
    "$build/bench/bench_windows" --after-start 1 2>>"$results/stderr.txt"
done >"$results/windows-after-start.txt"
"$build/bench/bench_windows" --samples "$build_samples" --cycles "$build_cycles" \
    >"$results/windows.txt" 2>>"$results/stderr.txt"
echo "== handlers: $handler_calls calls each"
"$build/bench/bench_handlers" --calls "$handler_calls" >"$results/handlers.txt" 2>>"$results/stderr.txt"
echo "== conversions: $conversion_passes passes over 4000 inputs"
"$build/bench/bench_numeric" --repetitions "$conversion_passes" >"$results/numeric.txt"

# ---- the table

figure() { awk -v f="$2" -v n="$3" '$1 == f && $2 == n { print $3, $4, $5 }' "$1"; }

header "start-up and memory ($startup_runs runs; idle: $idle_runs x ${idle_seconds} s)"
s=$(stats <"$results/startup-ours"); f=$(stats <"$results/startup-floor"); r=$(ratios "$results/startup-ours" "$results/startup-floor" | stats)
row "start-up to first paint, ms" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "<= 1.10x" "$(holds "$(median <<<"$r")" "<=" 1.10)"
s=$(stats <"$results/cpu-ours"); f=$(stats <"$results/cpu-floor"); r=$(ratios "$results/cpu-ours" "$results/cpu-floor" | stats)
row "  CPU time used by then, ms" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "" ""
s=$(stats <"$results/rss-ours"); f=$(stats <"$results/rss-floor"); r=$(ratios "$results/rss-ours" "$results/rss-floor" | stats)
row "peak RSS after start-up, kB" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "<= 1.15x" "$(holds "$(median <<<"$r")" "<=" 1.15)"
s=$(stats <"$results/rss-all-ours"); fm=$(stats <"$results/rss-floor" | median)
r=$(awk -v f="$fm" '{ printf "%.6g\n", $1 / f }' "$results/rss-all-ours" | stats)
row "peak RSS after all 13 windows, kB" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "$(fmt <<<"$r")" "(no target)" ""
s=$(stats <"$results/idle-ours"); f=$(stats <"$results/idle-floor")
row "idle CPU, % of one core" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "(floor ~0)" "< 0.1 %" "$(holds "$(median <<<"$s")" "<=" 0.1)"
s=$(stats <"$results/idle-ticks-ours"); f=$(stats <"$results/idle-ticks-floor")
row "  same from utime+stime ticks" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "" "" ""
s=$(stats <"$results/wakeups-ours"); f=$(stats <"$results/wakeups-floor")
row "  context switches per second" "$(fmt <<<"$s")" "$(fmt <<<"$f")" "" "" ""

outside_table

header "window builds, ms: Show on the unloaded window until its Load ran"
floor_build=$(figure "$results/windows.txt" floor-build Baseline)
floor_show=$(figure "$results/windows.txt" floor-show Baseline)
# The windows in the registry's order, as the benchmark named them; the
# start prompt is the first.
window_names=$(awk '$1 == "build" { print $2 }' "$results/windows.txt")
prompt=$(head -n 1 <<<"$window_names")
for name in $window_names; do
    cold=$(awk -v n="$name" '$1 == "build-cold" && $2 == n { print $3 }' "$results/windows-cold.txt" | stats)
    warm=$(figure "$results/windows.txt" build "$name")
    after=$(figure "$results/windows.txt" build-after-cycles "$name")
    # The prompt is only ever built first; the others are met after start-up.
    if [ "$name" = "$prompt" ]; then
        row "$name first build in process" "$(fmt <<<"$cold")" "" "" "<= 2 ms" "$(holds "$(median <<<"$cold")" "<=" 2)"
    else
        row "$name first build, prepare() only" "$(fmt <<<"$cold")" "" "" "" ""
        cold=$(awk -v n="$name" '$1 == "build-after-start" && $2 == n { print $3 }' "$results/windows-after-start.txt" | stats)
        row "  first build after start-up" "$(fmt <<<"$cold")" "" "" "<= 2 ms" "$(holds "$(median <<<"$cold")" "<=" 2)"
    fi
    row "$name build" "$(fmt <<<"$warm")" "$(fmt <<<"$floor_build")" \
        "$(awk -v a="$(median <<<"$warm")" -v b="$(median <<<"$floor_build")" 'BEGIN { printf "%.3g (medians)", a / b }')" \
        "<= 2 ms" "$(holds "$(median <<<"$warm")" "<=" 2)"
    row "$name after $build_cycles cycles" "$(fmt <<<"$after")" "" "" "<= 2 ms" "$(holds "$(median <<<"$after")" "<=" 2)"
    row "$name whole Show call" "$(fmt <<<"$(figure "$results/windows.txt" show "$name")")" "$(fmt <<<"$floor_show")" "" "" ""
done
s=$(figure "$results/windows-cold.txt" descriptions-cold all13 | awk '{ print $1 }' | stats)
row "read+check 13 descriptions, cold" "$(fmt <<<"$s")" "" "" "" ""
s=$(figure "$results/windows-cold.txt" prepare all | awk '{ print $1 }' | stats)
row "app::prepare() after that" "$(fmt <<<"$s")" "" "" "" ""
row "read+check 13 descriptions, warm" "$(fmt <<<"$(figure "$results/windows.txt" descriptions all13)")" "" "" "" ""

# The windows the handlers' figures are labelled by, as the code names them.
quadratic=$(/usr/bin/python3 tests/support/descriptions.py --name quadratic)
rectangle=$(/usr/bin/python3 tests/support/descriptions.py --name rectangle)
header "handlers, us per call, event to written text ($handler_calls calls)"
for name in "$quadratic.D_Click" "$rectangle.C_Change"; do
    s=$(figure "$results/handlers.txt" handler "$name")
    row "$name" "$(fmt <<<"$s")" "" "" "<= 50 us" "$(holds "$(median <<<"$s")" "<=" 50)"
    row "  its first call" "$(fmt <<<"$(figure "$results/handlers.txt" handler-first "$name")")" "" "" "" ""
done

header "typing, us per key until the event loop is done ($handler_calls keys); floor = a box without a handler"
plain=$(figure "$results/handlers.txt" typing "$rectangle.B-plain")
s=$(figure "$results/handlers.txt" typing "$rectangle.C-fault")
r=$(awk -v a="$(median <<<"$s")" -v b="$(median <<<"$plain")" 'BEGIN { printf "%.3g", a / b }')
row "$rectangle.C, the same fault at each key" "$(fmt <<<"$s")" "$(fmt <<<"$plain")" "$r (medians)" "<= 1.2x" "$(holds "$r" "<=" 1.2)"

header "conversions, ns per call ($conversion_passes passes); floor = raw std function; ratio = raw / ours"
for pair in "TextToNumber from_chars" "NumberToText to_chars"; do
    set -- $pair
    row "$1" "$(fmt <<<"$(figure "$results/numeric.txt" convert "$1")")" "$(fmt <<<"$(figure "$results/numeric.txt" convert "$2")")" \
        "$(fmt <<<"$(figure "$results/numeric.txt" ratio "$2/$1")")" ">= 0.5x" \
        "$(holds "$(figure "$results/numeric.txt" ratio "$2/$1" | median)" ">=" 0.5)"
done
row "TextToNumber, Russian separators" "$(fmt <<<"$(figure "$results/numeric.txt" convert TextToNumber-russian)")" "" "" "" ""

echo
echo "Verdicts use the median. Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg). Raw output: $results/"
