#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The readability test (tst_readable) on a real X server (Xvfb) under
# desktop colour schemes that qt6ct gives a Qt program: its "darker" and
# "waves" schemes with the Fusion style. Under each, every text and the
# disabled results as drawn must read (the test's "default" rows run in the
# scheme; its "dark" rows set a dark Fusion palette of their own).
#   tests/desktop/schemes.sh TST_READABLE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/session.sh"
test_program="$(realpath "$1")"

start_display

mkdir -p "$XDG_CONFIG_HOME/qt6ct"
for scheme in darker waves; do
    colours="/usr/share/qt6ct/colors/$scheme.conf"
    [ -f "$colours" ] || { echo "no qt6ct scheme $colours (apt-get install qt6ct)" >&2; exit 1; }
    printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$colours" \
        >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
    echo "-- qt6ct's $scheme scheme"
    if ! QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=xcb "$test_program" >"$work/$scheme.log" 2>&1; then
        cat "$work/$scheme.log"
        echo "FAIL: unreadable under qt6ct's $scheme scheme" >&2
        exit 1
    fi
    grep -E '^QINFO.*drawn' "$work/$scheme.log" | sed 's/^QINFO *: ReadableTest::disabledResultsAsDrawn/  /' || true
    # The scheme took effect: the test saw its colours, not Fusion's own.
    if grep -q '(default: .* on #ffffff)' "$work/$scheme.log"; then
        echo "FAIL: qt6ct's $scheme scheme did not take effect: the boxes are white" >&2
        exit 1
    fi
done
echo "PASS"
