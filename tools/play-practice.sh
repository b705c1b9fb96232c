#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays a built-in practice with sound and voice for 20 s on a dummy sound device, on a virtual display,
# with throw-away HOME and XDG folders and a D-Bus session and keyring of its own, then shows the
# completion record it wrote. On the way, playerctl reads the title from the desktop media controls
# (MPRIS, on that private bus only) and pauses and resumes the session through them.
# Usage: tools/play-practice.sh [BUILD-DIR] [PRACTICE-ID] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${ORLENBY_PLAY_STAGE:-}" == inside ]]; then
    # Inside the private session: the tool plays, playerctl talks to it as a desktop shell would.
    tool=$1
    shift
    "$tool" "$@" &
    pid=$!
    remote() { playerctl --player=orlenby "$@" 2>/dev/null || true; }
    for _ in $(seq 50); do
        [[ "$(remote status)" == Playing ]] && break
        sleep 0.2
    done
    shown="$(remote metadata xesam:title) ($(remote status))"
    echo "media controls show: $shown"
    remote pause
    sleep 1
    paused=$(remote status)
    echo "after pause: $paused"
    remote play
    sleep 1
    resumed=$(remote status)
    echo "after play: $resumed"
    if [[ "$shown" == *"(Playing)" && "$paused" == Paused && "$resumed" == Playing ]]; then
        echo "media controls: title shown, paused and resumed"
    else
        echo "media controls: did not follow the session"
    fi
    wait "$pid"
fi

build=${1:-$here/build}
tool="$build/tools/play-practice/orlenby-play-practice"
[ -x "$tool" ] || { echo "Build first: $tool is missing."; exit 1; }
command -v playerctl >/dev/null || { echo "playerctl is not installed."; exit 1; }
export ORLENBY_PLAY_STAGE=inside
exec "$here/tests/support/with-session.sh" "$here/tests/session/with-jack.sh" \
    xvfb-run -a "$0" "$tool" "${2:-evening-body-scan}" "${3:-20}"
