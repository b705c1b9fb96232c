#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real `orlenby` playing a practice: its share of one core and its wake-ups a second (context
# switches of all its threads, from /proc/PID/task/*/status, with the threads that woke and their
# share) in each state a person leaves it in, each printed beside its goal:
#   playing with the player sheet open              at most 1.5 %, 150 wake-ups/s above a bare client
#   playing with the imagery sheet open on waves    at most 3 %
#   ... on "My image", where nothing moves          at most 0.5 %
#   playing with the sheet closed                   at most 0.5 %
#   paused                                          at most 5 wake-ups/s
#   paused, then the voice button and a level       at most 5 wake-ups/s (the output stays stopped)
# (The keys and clicks follow the sheet's layout; the screens saved beside the figures show whether
# each landed.)
# "A bare client" is jack_metro on the same device, measured first for as long: the device wakes each
# client once a period whatever it plays.
# Inside the throw-away session of tests/support/with-session.sh (own HOME, XDG folders, D-Bus session
# and keyring), beside a dummy JACK device paced like a sound card (tests/session/with-jack.sh), on a
# virtual display of xvfb-run. Each state's screen is saved as BUILD_DIR/bench-player-*.png. The
# practice is opened through its link, which starts it and shows the sheet; the audio notice is
# answered with "Sound" (so the synthesiser plays). Then, by keys, the wheel and clicks where the
# controls are (the window opens at its default size in the top left corner of the display, which has
# no window manager): the "Imagery" chip, the visual setting "My image", Escape back to the player,
# "Keep browsing" to close it, the mini player's pause button, the sheet again (its title), the voice button
# and a level raised in the sound panel. Every process it starts is stopped by its pid.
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
# Key presses ("Tab", "Control_L+space"), a click ("click:X,Y") or wheel notches down ("wheel:X,Y,N")
# through the XTEST extension of the virtual display (no window manager: the pointer is moved over the
# window first, so keys reach it).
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
    if chord.startswith("wheel:"):
        # wheel:X,Y,N turns the wheel N notches down (negative: up) over X,Y
        x, y, n = (int(v) for v in chord[6:].split(","))
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        for _ in range(abs(n)):
            button = 5 if n > 0 else 4
            xtst.XTestFakeButtonEvent(display, button, 1, 0)
            xtst.XTestFakeButtonEvent(display, button, 0, 0)
            x11.XFlush(display)
            time.sleep(0.05)
        time.sleep(0.4)
        continue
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

# Reads the switches and processor time of `pid` now, sleeps the measuring time, and reads them again.
sample() {
    switches "$1" >"$XDG_RUNTIME_DIR/switches.before"
    before=$(cpu_seconds "$1")
    sleep "$seconds"
    after=$(cpu_seconds "$1")
    switches "$1" >"$XDG_RUNTIME_DIR/switches.after"
}

# Wake-ups a second in all since `sample` began (a thread that appeared meanwhile counts from 0); with
# "threads", a line per thread that woke.
wakeups() {
    awk -v s="$seconds" -v show="${1:-}" '
        NR == FNR { seen[$1] = $2; used[$1] = $3; next }
        { d = $2 - seen[$1]; if (d > 0) { total += d; name = $4; for (i = 5; i <= NF; ++i) name = name " " $i
              line[++n] = sprintf("    thread %-8s %-18s %8.1f wake-ups/s %6.2f %%", $1, name, d / s,
                                  100 * ($3 - used[$1]) / s) } }
        END { printf "%.1f\n", total / s; if (show) for (i = 1; i <= n; ++i) print line[i] > "/dev/stderr" }' \
        "$XDG_RUNTIME_DIR/switches.before" "$XDG_RUNTIME_DIR/switches.after"
}

# One row: the state, its share of the core and wake-ups (and those above the bare client's), each
# beside its goal ("-" for none), then the threads that woke.
measure() {
    local label=$1 cpu_goal=$2 wake_goal=$3 wake_above_goal=${4:--} cpu wakes
    sample "$pid"
    cpu=$(awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / s }')
    wakes=$(wakeups threads 2>"$XDG_RUNTIME_DIR/threads")
    awk -v l="$label" -v c="$cpu" -v cg="$cpu_goal" -v w="$wakes" -v wg="$wake_goal" -v f="$floor" \
        -v ag="$wake_above_goal" -v s="$seconds" 'BEGIN {
            printf "%-44s %6.2f %% of one core (goal %s)   %7.1f wake-ups/s (goal %s)   %7.1f above the bare client (goal %s)   over %d s\n",
                l, c, cg == "-" ? "none" : "at most " cg " %", w, wg == "-" ? "none" : "at most " wg,
                w - f, ag == "-" ? "none" : "at most " ag, s }'
    cat "$XDG_RUNTIME_DIR/threads"
}

# The floor: a bare JACK client on the same device, doing nothing in its process callback.
if command -v jack_metro >/dev/null; then
    jack_metro -b 60 -n orlenby-bench-floor >/dev/null 2>&1 &
    metro=$!
    sleep 2
    sample "$metro"
    floor=$(wakeups)
    kill "$metro" 2>/dev/null
    wait "$metro" 2>/dev/null
    printf "%-44s %7.1f wake-ups/s\n" "a bare JACK client on the same device" "$floor"
else
    floor=0
    echo "no jack_metro: wake-ups above the bare client are above 0"
fi

"$app" "veska://practice/comfortable-breathing" >"$XDG_RUNTIME_DIR/orlenby.log" 2>&1 &
pid=$!
stop() {
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
}
trap stop EXIT

# What the display showed in each state, for a person to check that the keys and clicks landed.
shot() {
    command -v import >/dev/null && import -window root "$build/bench-player-$1.png" 2>/dev/null
}

# The practice starts paused behind the audio notice; a click on "Sound" (its second tile) answers it.
sleep 6
keys click:500,428
sleep 3
shot 1-sheet
measure "playing, player sheet open" 1.5 - 150
# The wheel scrolls the sheet to its end, where the chips are; "Imagery" opens the imagery card on the
# practice's own picture, with waves.
keys wheel:500,300,15 click:497,445
sleep 2
shot 2-imagery-waves
measure "playing, imagery sheet open on waves" 3 -
# The visual setting's list, its last entry: "My image" (none chosen yet), with nothing moving.
keys click:540,186 End Return
sleep 2
shot 3-imagery-my-image
measure "playing, imagery sheet on \"My image\"" 0.5 -
keys Escape
sleep 1
keys click:186,62
sleep 2
shot 4-closed
measure "playing, sheet closed" 0.5 -
keys click:965,670
sleep 2
shot 5-paused
measure "paused" - 5
# The sheet again through the mini player's title: "Voice" on its pinned bar (voice guidance on), then
# at the sheet's end "Sound mixer", and in its panel a click on the last level's track raises it.
keys click:90,665
sleep 2
keys click:662,609 wheel:500,300,15 click:600,445 wheel:500,300,40 click:600,88
sleep 2
shot 6-paused-voice-level
measure "paused, then the voice button and a level" - 5
kill -0 "$pid" 2>/dev/null || { echo "the application ended early; its log:"; cat "$XDG_RUNTIME_DIR/orlenby.log"; exit 1; }
stop

# What one buffer of the synthesiser costs on its own (all six layers; a 256-frame buffer is one period
# of the dummy device), warm and with the caches emptied in between as other work would.
if [[ -x "$build/bench/bench_synth" ]]; then
    echo "render cost per buffer (bench_synth):"
    "$build/bench/bench_synth" --benchmark_filter='Buffer(256|512)' 2>/dev/null |
        awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^median_us=/) printf "    %-40s median %s us\n", $1, substr($i, 11) }'
fi
