#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two real processes started together on one profile, round after round: exactly one keeps running, the
# other hands its "veska" link over and ends with status 0, and the link is opened by the one that runs.
#   two-starts.sh APP [ROUNDS]
set -u
app=$1
rounds=${2:-12}
source "$(dirname "$0")/instance-checks.sh"
require_throwaway_session
storage="$XDG_DATA_HOME/Veska"
pids=()
trap 'for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done' EXIT

alive() { kill -0 "$1" 2>/dev/null; }

for round in $(seq "$rounds"); do
    rm -f "$storage"/active-*.json
    # Vary which one is a hair ahead: none, the plain start, or the one with the link.
    case $((round % 3)) in
        0) "$app" & a=$!; "$app" "veska://practice/quiet-rest" & b=$! ;;
        1) "$app" & a=$!; sleep 0.0$((RANDOM % 5)); "$app" "veska://practice/quiet-rest" & b=$! ;;
        2) "$app" "veska://practice/quiet-rest" & b=$!; sleep 0.0$((RANDOM % 5)); "$app" & a=$! ;;
    esac
    pids=("$a" "$b")
    for _ in $(seq 150); do
        alive "$a" && alive "$b" || break
        sleep 0.1
    done
    if alive "$a" && alive "$b"; then
        echo "round $round: both starts are still running"; exit 1
    fi
    if alive "$a"; then kept=$a; ended=$b; else kept=$b; ended=$a; fi
    wait "$ended"; rc=$?
    [[ $rc -eq 0 ]] || { echo "round $round: the start that gave way ended with status $rc"; exit 1; }
    sleep 1
    alive "$kept" || { echo "round $round: neither start kept running"; exit 1; }
    wait_for_checkpoint "$storage" quiet-rest || { echo "round $round: the link was not opened"; exit 1; }
    kill -TERM "$kept"
    wait "$kept"; rc=$?
    pids=()
    [[ $rc -eq 0 ]] || { echo "round $round: the running instance exited with status $rc"; exit 1; }
done
trap - EXIT
echo "$rounds rounds: one instance each time, the link handed over and opened"
