#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test of the build with the sanitizers (ctest puts it in front of
# every QtTest program there) and tells a crash of LeakSanitizer's own tracer
# at exit from a fault:
#   tests/support/sanitizer-run.sh PROGRAM [ARGUMENT...]
# The tracer, which stops every thread to scan memory once the program is
# done, can die on its own ("Tracer caught signal 11", "LeakSanitizer has
# encountered a fatal error") after every check has passed; the run then
# ends with status 1 and no leak check was made. Such a run, with every
# QtTest check passed and no report of the sanitizers, is run once more,
# and that second run decides. A report (a leak, an AddressSanitizer error,
# undefined behaviour), a failed check or a run that did not reach QtTest's
# totals fails at once, tracer crash or not.
#
#   tests/support/sanitizer-run.sh --tracer-crash-only LOG
# succeeds when LOG (the output of any program of this build) holds the
# tracer's crash and no report: for the checks that run the program itself
# and read its exit.
#
#   tests/support/sanitizer-run.sh --again-on-75 CHECK [ARGUMENT...]
# runs a check that runs the program itself and ends with status 75 where
# only the tracer crashed at the program's exit (tests/desktop/atspi.sh):
# then once more, and that run decides.
set -uo pipefail

tracer_crash='LeakSanitizer has encountered a fatal error|Tracer caught signal'
report='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer'

tracer_crash_only() {  # LOG
    grep -Eq "$tracer_crash" "$1" && ! grep -Eq "$report" "$1"
}

# QtTest reached its totals with nothing failed.
checks_passed() {  # LOG
    grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$1" && ! grep -q '^FAIL!' "$1"
}

if [ "${1:-}" = --tracer-crash-only ]; then
    tracer_crash_only "$2"
    exit
fi
if [ "${1:-}" = --again-on-75 ]; then
    shift
    "$@"
    status=$?
    if [ "$status" = 75 ]; then
        echo "LeakSanitizer's tracer crashed at the program's exit; running the check once more"
        "$@"
        status=$?
    fi
    exit "$status"
fi
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM [ARGUMENT...]" >&2; exit 2; }

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" != 0 ] && tracer_crash_only "$log" && checks_passed "$log"; then
    echo "LeakSanitizer's tracer crashed at exit; running the test once more"
    "$@"
    status=$?
fi
exit "$status"
