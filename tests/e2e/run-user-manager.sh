#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reminders through a real systemd user instance: the test program turns them on, the instance's timer
# runs the real `orlenby --remind` at the chosen minute, and turning them off takes the timer away.
# The instance is our own, never the person's: it runs in a private mount namespace (where an empty
# /run/systemd says the machine was booted with systemd, as a user instance insists), with throw-away
# HOME and XDG folders, so its runtime folder, bus and unit folder are ours. A mock notification
# service on its bus receives the reminder. Every process started here is stopped by its pid. Ends
# with 77 (skipped), saying why, when the namespace or a tool is not available.
#
# It runs only on request (ORLENBY_REAL_USER_MANAGER=1), on a throw-away machine or container: a user
# instance takes the control group it starts in as its own, moves every other process of that group
# into its "init.scope" and sets a task limit there, and two instances started from the same group
# stop each other's units. No mount namespace keeps that from the rest of the machine.
#   ORLENBY_REAL_USER_MANAGER=1 run-user-manager.sh TEST_PROGRAM APP
set -uo pipefail
tests=${1:?usage: run-user-manager.sh TEST_PROGRAM APP}
app=$(realpath "${2:?usage: run-user-manager.sh TEST_PROGRAM APP}")

skip() {
    echo "skipped: $*"
    exit 77
}

if [[ "${ORLENBY_MANAGER_STAGE:-}" == namespace ]]; then
    tmp=$(mktemp -d)
    manager_pid=
    mock_pid=
    cleanup() {
        [[ -n "$mock_pid" ]] && kill -TERM "$mock_pid" 2>/dev/null && wait "$mock_pid" 2>/dev/null
        [[ -n "$manager_pid" ]] && kill -TERM "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
        rm -rf "$tmp"
    }
    trap cleanup EXIT
    mount -t tmpfs -o mode=755 tmpfs /run/systemd && mkdir /run/systemd/system ||
        skip "could not mount a private /run/systemd"
    mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
    chmod 700 "$tmp/runtime"
    export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
           XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    systemd --user >"$tmp/manager.log" 2>&1 &
    manager_pid=$!
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    for _ in $(seq 100); do
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.freedesktop.systemd1 2>/dev/null | grep -q true && break
        kill -0 "$manager_pid" 2>/dev/null || skip "systemd --user ended: $(head -c 300 "$tmp/manager.log")"
        sleep 0.1
    done
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.systemd1 2>/dev/null | grep -q true ||
        skip "systemd --user did not come onto its bus"
    /usr/bin/python3 -m dbusmock --session -t notification_daemon >"$tmp/mock.log" 2>&1 &
    mock_pid=$!
    for _ in $(seq 100); do
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true && break
        sleep 0.1
    done
    # This instance has no journal: what the timer's run says goes to a file, shown when the test fails.
    mkdir -p "$XDG_CONFIG_HOME/systemd/user/orlenby-reminder.service.d"
    printf '[Service]\nStandardOutput=append:%s\nStandardError=append:%s\n' "$tmp/remind.log" "$tmp/remind.log" \
        >"$XDG_CONFIG_HOME/systemd/user/orlenby-reminder.service.d/log.conf"
    # The test program keeps these folders, so it writes where the instance reads its units.
    ORLENBY_TEST_KEEP_ENV=1 ORLENBY_USER_MANAGER=1 ORLENBY_APP="$app" QT_QPA_PLATFORM=offscreen \
        "$tests" --gtest_filter='ReminderTimerWithUserManager*'
    status=$?
    if [[ $status -ne 0 && -s "$tmp/remind.log" ]]; then
        echo "--- what orlenby --remind said:"
        cat "$tmp/remind.log"
    fi
    exit $status
fi

[[ "${ORLENBY_REAL_USER_MANAGER:-}" == 1 ]] ||
    skip "a real user manager runs only with ORLENBY_REAL_USER_MANAGER=1 (it manages the caller's cgroup)"
[[ "$(id -u)" -eq 0 ]] || skip "a private mount namespace needs root here"
for tool in unshare systemd systemctl gdbus /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
ORLENBY_MANAGER_STAGE=namespace exec unshare -m --propagation private "$0" "$tests" "$app"
