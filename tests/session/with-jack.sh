#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command beside a dummy JACK server of its own: paced like a sound card (44,100 Hz, periods of
# 256 frames), with a throw-away HOME and runtime folder and a server name no one else uses. The
# server is stopped by its process id, whatever the command's result.
set -euo pipefail
tmp=$(mktemp -d)
jack_pid=""
cleanup() {
    if [[ -n "$jack_pid" ]]; then
        kill "$jack_pid" 2>/dev/null || true
        wait "$jack_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/home" "$tmp/runtime" "$tmp/config" "$tmp/data" "$tmp/cache"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" \
       XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export JACK_DEFAULT_SERVER="orlenby-test-$$-$RANDOM"
# The wrapper already isolates the environment; the test main must keep it, so the client finds the server.
export JACK_NO_START_SERVER=1 ORLENBY_TEST_JACK=1 ORLENBY_TEST_KEEP_ENV=1

jackd --no-realtime -d dummy -r 44100 -p 256 >"$tmp/jackd.log" 2>&1 &
jack_pid=$!
if ! jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "with-jack.sh: the dummy JACK server did not start" >&2
    cat "$tmp/jackd.log" >&2
    exit 1
fi
set +e
"$@"
status=$?
set -e
exit $status
