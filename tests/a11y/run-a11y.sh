#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real application the way a screen reader does: on a virtual display of its own, inside the
# throw-away session of with-session.sh (its own D-Bus session, HOME, XDG folders and gnome-keyring),
# with an accessibility bus of its own, through AT-SPI (a11y-driver.py). Every process it starts is
# stopped by its pid. Ends with 77 (skipped) when the display, the bus or the client is missing here.
#   run-a11y.sh APP [DRIVER ARGUMENTS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

if [[ "${ORLENBY_A11Y_STAGE:-}" == inside ]]; then
    app=$1
    shift
    pids=()
    stop_all() {
        local pid
        for pid in "${pids[@]}"; do
            kill -TERM "$pid" 2>/dev/null
        done
        for pid in "${pids[@]}"; do
            for _ in $(seq 30); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null
        done
    }
    # The pid of a name's owner on a bus (empty when nobody holds it).
    owner_pid() {
        gdbus call ${2:+--address "$2"} ${2:---session} --dest org.freedesktop.DBus --object-path / \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
            sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
    }
    keyring=$(owner_pid org.freedesktop.secrets)
    [[ -n "$keyring" ]] && pids+=("$keyring")

    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    # Asked only once the launcher holds its name, so the session bus never starts a second one.
    a11y_address=
    for _ in $(seq 50); do
        if [[ "$(owner_pid org.a11y.Bus)" == "$launcher" ]]; then
            a11y_address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p")
            [[ -n "$a11y_address" ]] && break
        fi
        sleep 0.1
    done
    if [[ -z "$a11y_address" ]]; then
        pids+=("$launcher")
        stop_all
        echo "skipped: the accessibility bus did not start"
        exit 77
    fi
    # The bus launcher's own bus daemon, and the registry it starts on that bus, go after the launcher.
    bus_daemon=$(owner_pid org.freedesktop.DBus "$a11y_address")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
    "$app" &
    app_pid=$!
    timeout --kill-after=5 "${ORLENBY_A11Y_TIMEOUT:-90}" "$python" "${ORLENBY_A11Y_DRIVER:-$here/a11y-driver.py}" --pid "$app_pid" "$@"
    rc=$?
    registry=$(owner_pid org.a11y.atspi.Registry "$a11y_address")

    if ! kill -0 "$app_pid" 2>/dev/null || [[ "$(ps -o stat= -p "$app_pid" 2>/dev/null)" == Z* ]]; then
        wait "$app_pid"
        status=$?
        if ((status > 128)); then
            echo "FAIL: the application was ended by signal $((status - 128)) ($(kill -l $((status - 128))))"
        else
            echo "FAIL: the application ended by itself with status $status"
        fi
        rc=1
    else
        kill -TERM "$app_pid"
        wait "$app_pid"
        status=$?
        if ((status != 0)); then
            echo "FAIL: the application exited with status $status when asked to quit"
            rc=1
        fi
    fi
    [[ -n "$registry" ]] && pids+=("$registry")
    pids+=("$launcher")
    [[ -n "$bus_daemon" ]] && pids+=("$bus_daemon")
    stop_all
    ((rc == 124)) && echo "FAIL: the accessibility run took too long"
    exit "$rc"
fi

app=${1:?usage: run-a11y.sh APP [DRIVER ARGUMENTS...]}
for tool in Xvfb dbus-run-session gdbus /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "skipped: $python has no pyatspi (python3-pyatspi)"
    exit 77
fi

# A virtual display on the first free number; Xvfb writes the number once it listens.
tmp=$(mktemp -d)
xvfb=
cleanup() {
    if [[ -n "$xvfb" ]]; then
        kill -TERM "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
display=
for _ in $(seq 50); do
    display=$(head -n1 "$tmp/display" 2>/dev/null)
    [[ -n "$display" ]] && break
    sleep 0.1
done
if [[ -z "$display" ]]; then
    echo "skipped: Xvfb did not start"
    exit 77
fi

ORLENBY_SESSION_DISPLAY=":$display" QT_QPA_PLATFORM=xcb ORLENBY_A11Y_STAGE=inside \
    "$here/../support/with-session.sh" "$0" "$@"
