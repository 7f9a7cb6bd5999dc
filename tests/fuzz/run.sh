#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the number reader for a minute over its seed corpus and the inputs
# found before: new inputs go to BUILD/corpus, the committed seeds stay as
# they are; an input that makes it fail goes to BUILD/findings/.
#   tests/fuzz/run.sh FUZZ_TARGET BUILD [SECONDS]
set -euo pipefail
fuzz=$(cd "$(dirname "$0")/../../fuzz" && pwd)
target=$1 build=$2 seconds=${3:-60}
mkdir -p "$build/corpus" "$build/findings"
"$target" -max_total_time="$seconds" -print_final_stats=1 -dict="$fuzz/number.dict" \
    -artifact_prefix="$build/findings/" "$build/corpus" "$fuzz/corpus" 2>"$build/fuzz.log" \
    || { tail -n 40 "$build/fuzz.log"; echo "fuzzing found a fault: $build/findings/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz.log"
