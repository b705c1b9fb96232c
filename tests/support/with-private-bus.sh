#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a D-Bus session of its own, with throw-away HOME and XDG folders, so a test that
# starts a service there never reaches the person's own session bus. Inside it ORLENBY_PRIVATE_BUS=1
# is set; tests that need the bus skip without it. Without dbus-run-session the command runs with
# ORLENBY_PRIVATE_BUS_UNAVAILABLE set to the reason.
set -uo pipefail

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export ORLENBY_TEST_KEEP_ENV=1

if ! command -v dbus-run-session >/dev/null 2>&1; then
    export ORLENBY_PRIVATE_BUS_UNAVAILABLE="dbus-run-session is not installed"
    "$@"
    exit $?
fi
ORLENBY_PRIVATE_BUS=1 dbus-run-session -- "$@"
