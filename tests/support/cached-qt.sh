#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a check that needs the Qt built for another platform, cached on this
# machine; where that Qt has not been built, reports the check skipped
# (status 77, ctest's SKIP_RETURN_CODE for it) with how to build that Qt.
# With no command it only answers: 0 where the Qt is built, 77 where not.
#   tests/support/cached-qt.sh windows|web [COMMAND [ARGUMENT...]]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/qt-from-debian.sh"
case "${1:-}" in
    windows) qt=${SCHOOLMATH_WINDOWS_QT:-$(qt_default_prefix windows)}
             what="Qt for Windows"; how="scripts/build-windows.sh builds it once; README: Windows" ;;
    web)     qt=${SCHOOLMATH_WEB_QT:-$(qt_default_prefix web)}
             what="Qt for the browser"; how="scripts/build-web.sh builds it once; README: In a web browser" ;;
    *)       echo "usage: $0 windows|web [COMMAND...]" >&2; exit 2 ;;
esac
shift
if [ ! -f "$qt/.schoolmath-qt-complete" ]; then
    echo "SKIP: no $what in $qt ($how)"
    exit 77
fi
[ $# -eq 0 ] || exec "$@"
