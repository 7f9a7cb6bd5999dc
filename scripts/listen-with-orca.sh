#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Listens to the program as a blind pupil would: the walk of
# tests/desktop/orca.sh (Orca headless under Xvfb with IceWM, its speech on
# ALSA's null device, the program driven by keyboard alone with xdotool,
# from the start prompt through every window to the end), in its listening
# mode: it prints what Orca said at each step and goes on where a step's
# words do not come, so that an older build can be heard too. Also writes
# that to LOG.
#   scripts/listen-with-orca.sh [--program PATH] [LOG]
# Needs orca, speech-dispatcher-espeak-ng, icewm, xdotool, xvfb,
# at-spi2-core (scripts/packages.sh lists them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$here/../build/schoolmath"
if [ "${1:-}" = "--program" ]; then program="$2"; shift 2; fi
log="$(realpath -m "${1:-orca-speech.log}")"
"$here/../tests/desktop/orca.sh" "$program" --listen | tee "$log"
