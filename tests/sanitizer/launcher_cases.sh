#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher of the sanitizer build's tests (tests/support/sanitizer-run.sh)
# on a table of made-up runs: a stand-in program prints what a QtTest program
# of that build printed and ends with its status, a second run of it the
# second output. Each case: what the launcher must end with, and whether it
# ran the program once more.
#   tests/sanitizer/launcher_cases.sh LAUNCHER
set -uo pipefail

# The stand-in: the Nth run prints out.N and ends with status.N of its folder.
if [ "${1:-}" = --stand-in ]; then
    folder="$2"
    run=$(($(cat "$folder/runs" 2>/dev/null || echo 0) + 1))
    echo "$run" >"$folder/runs"
    cat "$folder/out.$run"
    exit "$(cat "$folder/status.$run")"
fi

launcher="$(realpath "$1")"
self="$(realpath "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

passed='********* Start testing of ControlsTest *********
PASS   : ControlsTest::initTestCase()
PASS   : ControlsTest::tabOrder()
PASS   : ControlsTest::cleanupTestCase()
Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 156ms
********* Finished testing of ControlsTest *********'
failed_check='********* Start testing of ControlsTest *********
PASS   : ControlsTest::initTestCase()
FAIL!  : ControlsTest::tabOrder() Compared values are not the same
   Actual   (order): "Text1"
   Expected (order): "Text2"
PASS   : ControlsTest::cleanupTestCase()
Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, 160ms
********* Finished testing of ControlsTest *********'
tracer='Tracer caught signal 11: addr=0x1028 pc=0x7f318a2e80f0 sp=0x7f31833ffd10
==14860==LeakSanitizer has encountered a fatal error.
==14860==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==14860==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)'
leak='=================================================================
==20411==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f2c3f0b9367 in operator new(unsigned long)
    #1 0x55d1c2a1b2c3 in shell::Form::build() src/shell/form.cpp:120

SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).'
use_after_free='==20533==ERROR: AddressSanitizer: heap-use-after-free on address 0x603000001234
READ of size 8 at 0x603000001234 thread T0
SUMMARY: AddressSanitizer: heap-use-after-free src/shell/registry.cpp:88 in shell::Registry::show'
undefined='src/numeric/arithmetic.cpp:41:17: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type '"'"'int'"'"''
unfinished='********* Start testing of ControlsTest *********
PASS   : ControlsTest::initTestCase()'

# name | first output | its status | second output | its status | launcher's status | runs
cases=(
    "tracer crash only: run again, the second run passes|$passed
$tracer|1|$passed|0|0|2"
    "tracer crash only, twice: the second run fails|$passed
$tracer|1|$passed
$tracer|1|1|2"
    "tracer crash only, the second run finds a fault|$passed
$tracer|1|$failed_check|1|1|2"
    "tracer crash and a leak report: fails at once|$passed
$leak
$tracer|1|$passed|0|1|1"
    "tracer crash and an AddressSanitizer error: fails at once|$use_after_free
$passed
$tracer|1|$passed|0|1|1"
    "tracer crash and undefined behaviour: fails at once|$undefined
$passed
$tracer|1|$passed|0|1|1"
    "a failed check and a tracer crash: fails at once|$failed_check
$tracer|1|$passed|0|1|1"
    "a failed check: fails at once|$failed_check|1|$passed|0|1|1"
    "a tracer crash before the totals: fails at once|$unfinished
$tracer|1|$passed|0|1|1"
    "a leak report alone: fails at once|$passed
$leak|1|$passed|0|1|1"
    "a pass: no second run|$passed|0|$passed|0|0|1"
)

# judge CASE SAID: the launcher's status, its runs and whether its output
# holds the line SAID (that it runs again), against want_status and want_runs.
judge() {
    local said=no want_said=no
    grep -qx "$2" <<<"$output" && said=yes
    [ "$want_runs" = 2 ] && want_said=yes
    if [ "$status" = "$want_status" ] && [ "$runs" = "$want_runs" ] && [ "$said" = "$want_said" ]; then
        echo "PASS   : $1"
    else
        echo "FAIL!  : $1: status $status (expected $want_status), runs $runs (expected $want_runs)," \
             "said it runs again: $said (expected $want_said)"
        failures=$((failures + 1))
    fi
}

failures=0
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r -d '' name out1 status1 out2 status2 want_status want_runs <<<"$entry" || true
    want_runs="${want_runs%$'\n'}"
    folder="$work/$((++n))"
    mkdir "$folder"
    printf '%s\n' "$out1" >"$folder/out.1"; echo "$status1" >"$folder/status.1"
    printf '%s\n' "$out2" >"$folder/out.2"; echo "$status2" >"$folder/status.2"
    output="$("$launcher" "$self" --stand-in "$folder" 2>&1)"
    status=$?
    runs="$(cat "$folder/runs")"
    judge "$name" "LeakSanitizer's tracer crashed at exit; running the test once more"
done

# The check the desktop scripts make on the program's own output.
for entry in "yes|$passed
$tracer" "no|$passed
$leak
$tracer" "no|$passed"; do
    want="${entry%%|*}"
    printf '%s\n' "${entry#*|}" >"$work/program.log"
    got=no
    "$launcher" --tracer-crash-only "$work/program.log" && got=yes
    if [ "$got" = "$want" ]; then
        echo "PASS   : --tracer-crash-only says $want"
    else
        echo "FAIL!  : --tracer-crash-only says $got, expected $want"
        failures=$((failures + 1))
    fi
done
# A check that runs the program itself ends with 75 where only the tracer
# crashed (--again-on-75): "status of the first run, of the second | the
# launcher's status, the runs".
for entry in "75 0|0 2" "75 75|75 2" "75 1|1 2" "1 0|1 1" "0 75|0 1"; do
    folder="$work/$((++n))"
    mkdir "$folder"
    read -r status1 status2 <<<"${entry%|*}"
    read -r want_status want_runs <<<"${entry#*|}"
    : >"$folder/out.1"; : >"$folder/out.2"
    echo "$status1" >"$folder/status.1"; echo "$status2" >"$folder/status.2"
    output="$("$launcher" --again-on-75 "$self" --stand-in "$folder" 2>&1)"
    status=$?
    runs="$(cat "$folder/runs")"
    judge "--again-on-75, statuses $status1 then $status2" \
        "LeakSanitizer's tracer crashed at the program's exit; running the check once more"
done
echo "Totals: $failures failed"
[ "$failures" = 0 ]
