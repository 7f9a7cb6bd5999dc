#!/usr/bin/env bash
# Builds schoolmath and every test (installing what is missing) and runs
# the tests under the offscreen platform; ctest's summary comes last.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}" "${test_packages[@]}"

jobs=$(nproc)
echo "== configuring and building into build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

echo "== running the tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$jobs"
