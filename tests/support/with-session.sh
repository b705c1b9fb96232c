#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command the way the application must always be run by tests, scripts and benchmarks: with
# throw-away HOME and XDG folders, inside a D-Bus session of its own (ORLENBY_PRIVATE_BUS=1 is set
# there), with a throw-away gnome-keyring unlocked by a test password. Neither the person's own profile,
# their session bus nor their keyring is ever reached.
#
#   with-session.sh [--no-keyring] COMMAND [ARGS...]
#
# By default, when no such session can be made here, it ends with status 77 (a skipped test) and says
# why. With --no-keyring no keyring is started (for tests that start their own service on the bus);
# without dbus-run-session the command then still runs, with ORLENBY_PRIVATE_BUS_UNAVAILABLE set to the
# reason, and the tests that need the bus skip.
set -uo pipefail

if [[ "${ORLENBY_SESSION_STAGE:-}" == inside ]]; then
    if ! eval "$(printf '%s' "$ORLENBY_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" \
        || ! eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" \
        || ! gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
            --method org.freedesktop.Secret.Service.ReadAlias default >/dev/null 2>&1; then
        echo "skipped: gnome-keyring-daemon did not start in the private D-Bus session"
        exit 77
    fi
    "$@"
    exit $?
fi

keyring=1
if [[ "${1:-}" == --no-keyring ]]; then
    keyring=0
    shift
fi
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--no-keyring] COMMAND [ARGS...]" >&2
    exit 2
fi

tools=(dbus-run-session)
((keyring)) && tools+=(gnome-keyring-daemon gdbus)
missing=
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        missing="$tool is not installed"
        break
    fi
done
if [[ -n "$missing" ]] && ((keyring)); then
    echo "skipped: $missing"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
# No display: an unlock prompt can never be shown, so a locked collection fails at once. A caller that
# brings its own virtual display sets ORLENBY_SESSION_DISPLAY to it.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
if [[ -n "${ORLENBY_SESSION_DISPLAY:-}" ]]; then
    export DISPLAY="$ORLENBY_SESSION_DISPLAY"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Test programs keep these folders, so they and the daemon see the same runtime folder.
export ORLENBY_TEST_KEEP_ENV=1

if ((!keyring)); then
    if [[ -n "$missing" ]]; then
        export ORLENBY_PRIVATE_BUS_UNAVAILABLE="$missing"
        "$@"
        exit $?
    fi
    ORLENBY_PRIVATE_BUS=1 dbus-run-session -- "$@"
    exit $?
fi
export ORLENBY_KEYRING_PASSWORD=orlenby-test-password
ORLENBY_PRIVATE_BUS=1 ORLENBY_SESSION_STAGE=inside dbus-run-session -- "$0" "$@"
