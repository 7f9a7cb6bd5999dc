#!/usr/bin/env bash
# Builds schoolmath (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}"

echo "== configuring and building into build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target schoolmath -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to show the windows on: run it as  xvfb-run ./run.sh  (or from a desktop session)." >&2
    exit 1
fi
echo "== starting build/schoolmath"
exec ./build/schoolmath
