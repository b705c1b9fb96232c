#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Orlenby.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${ORLENBY_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display here, so Orlenby's window cannot open."
    echo "To run it on a virtual display instead:  xvfb-run -a $build/shell/orlenby"
    exit 1
fi
exec "$build/shell/orlenby" "$@"
