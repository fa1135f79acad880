#!/usr/bin/env bash
# Runs a test program on a private X display of its own (xvfb-run picks a free display number
# and a fresh authority file), on the xcb platform. Without Xvfb the program runs offscreen with
# VOLSKAR_SANS_XVFB set, so that its cases skip (or, under CI, fail) and say why.
set -euo pipefail
if command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1; then
    export QT_QPA_PLATFORM=xcb
    exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$@"
fi
export QT_QPA_PLATFORM=offscreen VOLSKAR_SANS_XVFB=1
exec "$@"
