#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every window to docs/screenshots/NAME.png (or into the folder
# given), each tool window with a worked example, under the offscreen
# platform at one pixel per layout pixel; then desktop_main.png, the windows
# at their places on a 1280x800 desktop; then, at device pixel ratio 2,
# scene_*.png, the windows of a few steps side by side, which the AppStream
# metainfo shows.
#   scripts/gallery.sh [--scale N] [--menu] [OUTPUT_DIR]
# --scale N renders at Qt scale factor N instead (for checking, not for
# committing); --menu adds the text boxes' context menu (context_menu.png).
set -euo pipefail
cd "$(dirname "$0")/.."

scale=""
options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --scale) scale="$2"; shift 2 ;;
        --menu) options+=(--menu); shift ;;
        *) break ;;
    esac
done
output="${1:-docs/screenshots}"

source scripts/packages.sh
scripts/ensure-packages.sh "${build_packages[@]}"
cmake -S . -B build >/dev/null
cmake --build build --target schoolmath_gallery -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
unset QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
if [ -n "$scale" ]; then
    export QT_ENABLE_HIGHDPI_SCALING=1 QT_SCALE_FACTOR="$scale"
else
    export QT_ENABLE_HIGHDPI_SCALING=0
    unset QT_SCALE_FACTOR
fi
build/tools/gallery/schoolmath_gallery "${options[@]}" "$output"
QT_ENABLE_HIGHDPI_SCALING=1 QT_SCALE_FACTOR=2 build/tools/gallery/schoolmath_gallery --scenes "$output"
