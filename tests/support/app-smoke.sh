#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the application in the throw-away session of with-session.sh, checks that it keeps running,
# then asks it to quit and expects a clean exit.
#   app-smoke.sh APP                      a fresh home folder: the first start writes its preferences
#   app-smoke.sh APP damaged-preferences  an unreadable preferences file is shown as a storage
#                                         failure and left exactly as it was
#   app-smoke.sh APP no-session-bus       with the session bus out of reach the keyring is a failure,
#                                         never "no key yet": the start stops short of writing anything
set -u
app=$1
mode=${2:-fresh}
[[ -n "${XDG_DATA_HOME:-}" && "$XDG_DATA_HOME" != "$HOME/.local/share" ]] \
    || { echo "refusing to run outside a throw-away session (use with-session.sh)"; exit 1; }
storage="$XDG_DATA_HOME/Veska"
damaged='{ "theme": "Evergreen", '
if [[ "$mode" == damaged-preferences ]]; then
    mkdir -p "$storage"
    printf '%s' "$damaged" > "$storage/preferences.json"
fi

if [[ "$mode" == no-session-bus ]]; then
    # A bus address that leads nowhere, so nothing can be started or reached in its place.
    DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-bus-here" "$app" &
else
    "$app" &
fi
pid=$!
for _ in $(seq 30); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || break
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; echo "the application ended by itself with status $?"; exit 1
fi
# Nothing has played, so no sound library is mapped yet: each is opened when first needed.
loaded=$(grep -oE 'lib(portaudio|sndfile|soxr|espeak-ng|jack|asound)\.so[^ ]*' "/proc/$pid/maps" | sort -u | xargs)
if [[ -n "$loaded" ]]; then
    kill -TERM "$pid"; wait "$pid"; echo "sound libraries loaded at start: $loaded"; exit 1
fi
kill -TERM "$pid"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || { echo "the application exited with status $rc"; exit 1; }

case "$mode" in
    fresh)
        [[ -s "$storage/preferences.json" ]] || { echo "the first start wrote no preferences"; exit 1; }
        ;;
    no-session-bus)
        [[ ! -e "$storage/preferences.json" ]] || { echo "a start without the keyring wrote preferences"; exit 1; }
        [[ -z "$(ls -A "$storage/records")" ]] || { echo "a start without the keyring wrote records"; exit 1; }
        ;;
    damaged-preferences)
        [[ "$(cat "$storage/preferences.json")" == "$damaged" ]] \
            || { echo "the damaged preferences file was changed"; exit 1; }
        ;;
esac
echo "started ($mode) and quit cleanly"
