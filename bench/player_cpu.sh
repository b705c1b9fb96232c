#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real `orlenby` playing a practice, and its share of one core over 60 s in three states: playing
# with the player sheet open, playing with it closed, and paused (targets: 3 %, 1 % and 0 %), with its
# wake-ups a second (context switches of all its threads, from /proc/PID/task/*/status) in each state
# and the threads that woke with their share of the core (paused target: none from the audio or the
# player clock).
# Inside the throw-away session of tests/support/with-session.sh (own HOME, XDG folders, D-Bus session
# and keyring), beside a dummy JACK device paced like a sound card (tests/session/with-jack.sh), on a
# virtual display of xvfb-run. The practice is opened through its link, which starts it and shows the
# sheet; the audio notice is answered with "Sound" (so the synthesiser plays), Escape closes the sheet
# and a click on the mini player's pause button pauses it (the window opens at its default size in
# the top left corner of the display, which has no window manager). Every process it starts is
# stopped by its pid.
#   bench/player_cpu.sh [BUILD_DIR] [SECONDS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-60}
app=$build/shell/orlenby
[[ -x "$app" ]] || { echo "no application at $app (build it first)"; exit 1; }

case "${ORLENBY_CPU_STAGE:-}" in
"")
    for tool in xvfb-run jackd python3; do
        command -v "$tool" >/dev/null || { echo "$tool is needed"; exit 1; }
    done
    ORLENBY_CPU_STAGE=display exec "$here/../tests/support/with-session.sh" \
        "$here/../tests/session/with-jack.sh" xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$build" "$seconds"
    ;;
display) ;;
*) exit 1 ;;
esac

export QT_QPA_PLATFORM=xcb
python=/usr/bin/python3
# Key presses ("Tab", "Control_L+space") or a click ("click:X,Y") through the XTEST extension of the
# virtual display (no window manager: the pointer is moved over the window first, so keys reach it).
keys() {
    "$python" - "$@" <<'PY'
import ctypes, sys, time
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
xtst.XTestFakeMotionEvent(display, -1, 400, 300, 0)
for chord in sys.argv[1:]:
    if chord.startswith("click:"):
        x, y = (int(v) for v in chord[6:].split(","))
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)
        time.sleep(0.4)
        continue
    codes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(n.encode())) for n in chord.split("+")]
    for code in codes:
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
    for code in reversed(codes):
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.4)
PY
}

# Processor seconds (user + system) the process has used so far.
cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^[^)]*\) /, ""); printf "%.3f", ($12 + $13) / hz }' "/proc/$1/stat"
}

# One line per thread: id, context switches so far (voluntary + involuntary), processor seconds, name.
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" \
            -v cpu="$(cpu_seconds "$1/task/${task##*/}" 2>/dev/null)" \
            '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { printf "%s %d %s %s\n", tid, n, cpu, name }' \
            "$task/status" 2>/dev/null
    done
}

measure() {
    local label=$1 before after
    switches "$pid" >"$XDG_RUNTIME_DIR/switches.before"
    before=$(cpu_seconds "$pid")
    sleep "$seconds"
    after=$(cpu_seconds "$pid")
    switches "$pid" >"$XDG_RUNTIME_DIR/switches.after"
    awk -v a="$before" -v b="$after" -v s="$seconds" -v l="$label" -v t="$2" \
        'BEGIN { printf "%-28s %6.2f %% of one core over %d s (target: at most %s %%)\n", l, 100 * (b - a) / s, s, t }'
    # Wake-ups a second, in all and by thread (a thread that appeared meanwhile counts from 0).
    awk -v s="$seconds" '
        NR == FNR { seen[$1] = $2; used[$1] = $3; next }
        { d = $2 - seen[$1]; if (d > 0) { total += d; name = $4; for (i = 5; i <= NF; ++i) name = name " " $i
              line[++n] = sprintf("    thread %-8s %-18s %8.1f wake-ups/s %6.2f %%", $1, name, d / s,
                                  100 * ($3 - used[$1]) / s) } }
        END { printf "%-28s %6.1f wake-ups/s\n", "", total / s; for (i = 1; i <= n; ++i) print line[i] }' \
        "$XDG_RUNTIME_DIR/switches.before" "$XDG_RUNTIME_DIR/switches.after"
}

"$app" "veska://practice/comfortable-breathing" >"$XDG_RUNTIME_DIR/orlenby.log" 2>&1 &
pid=$!
stop() {
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
}
trap stop EXIT

# The practice starts paused behind the audio notice; "Sound" (the second tile) answers it.
sleep 6
keys Tab space
sleep 3
measure "playing, sheet open" 3
keys Escape
sleep 2
measure "playing, sheet closed" 1
keys click:965,670
sleep 2
measure "paused" 0
kill -0 "$pid" 2>/dev/null || { echo "the application ended early; its log:"; cat "$XDG_RUNTIME_DIR/orlenby.log"; exit 1; }
stop

# What one buffer of the synthesiser costs on its own (all six layers; a 256-frame buffer is one period
# of the dummy device), warm and with the caches emptied in between as other work would.
if [[ -x "$build/bench/bench_synth" ]]; then
    echo "render cost per buffer (bench_synth):"
    "$build/bench/bench_synth" --benchmark_filter='Buffer(256|512)' 2>/dev/null |
        awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^median_us=/) printf "    %-40s median %s us\n", $1, substr($i, 11) }'
fi
