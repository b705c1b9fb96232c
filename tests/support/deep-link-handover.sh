#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two real processes in one throw-away session: a second start with a "veska" link hands it to the
# running instance and ends with status 0; the first one opens that practice (its session checkpoint
# appears in the storage folder) and still quits cleanly.
set -u
app=$1
source "$(dirname "$0")/instance-checks.sh"
require_throwaway_session
storage="$XDG_DATA_HOME/Veska"
socket="$XDG_RUNTIME_DIR/orlenby.socket"

"$app" &
first=$!
trap 'kill -TERM "$first" 2>/dev/null' EXIT
for _ in $(seq 100); do
    [[ -S "$socket" ]] && break
    kill -0 "$first" 2>/dev/null || { echo "the first instance ended early"; exit 1; }
    sleep 0.1
done
[[ -S "$socket" ]] || { echo "the first instance never listened on $socket"; exit 1; }

# A link to a practice that is not on the allow-list is handed over too, and ignored.
timeout 10 "$app" "veska://practice/desk-reset"; rc=$?
[[ $rc -eq 0 ]] || { echo "the second start (ignored link) ended with status $rc"; exit 1; }
sleep 0.5
if compgen -G "$storage/active-*.json" >/dev/null; then
    echo "a link outside the allow-list started a session"; exit 1
fi

timeout 10 "$app" "veska://practice/quiet-rest"; rc=$?
[[ $rc -eq 0 ]] || { echo "the second start ended with status $rc"; exit 1; }
wait_for_checkpoint "$storage" quiet-rest || { echo "the first instance did not open quiet-rest"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first instance ended"; exit 1; }

kill -TERM "$first"
wait "$first"; rc=$?
trap - EXIT
[[ $rc -eq 0 ]] || { echo "the first instance exited with status $rc"; exit 1; }
# Quitting leaves the session to be offered again at the next start.
grep -qs '"quiet-rest"' "$storage"/active-*.json || { echo "the checkpoint did not survive quitting"; exit 1; }
echo "the link was handed over and opened"
