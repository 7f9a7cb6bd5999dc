#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds schoolmath (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}"

echo "== configuring and building into build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target schoolmath -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No desktop session: a virtual X display, where the program runs unseen.
    scripts/ensure-packages.sh xvfb xauth
    echo "== no display: starting build/schoolmath on a virtual X display (xvfb-run); Ctrl+C ends it" >&2
    exec xvfb-run -a ./build/schoolmath
fi
echo "== starting build/schoolmath"
exec ./build/schoolmath
