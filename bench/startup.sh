#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the real `orlenby` binary, measured from outside: milliseconds from the start of the
# process to the X server mapping its main window, with an empty profile and with 10,000 and 100,000
# records of a long-used profile, beside a bare Qt Widgets window (bench/bare-window) started the same way
# in the same run; then the resident memory a second after the window came up; last, the comparisons
# of the newest-first order over 100,000 records (bench/record_order.cpp). Goals: 10,000 records within
# 3.5 times the bare window, 100,000 within 500 ms; at most 60 MB resident a second after the window
# with 10,000 records; one pass (99,999 comparisons) to order 100,000 records already newest first.
# Runs in the throw-away session of tests/support/with-session.sh (own HOME, XDG folders, D-Bus session
# and keyring) on a virtual X display of its own: never the person's profile, keyring or display.
# With ORLENBY_STARTUP_COMPARE set to another build folder (say, one of an earlier commit), Today with
# the 10,000 records is also shot as each binary shows it two seconds after its start, and the pictures
# compared pixel by pixel (imagemagick): what the window shows after start-up should not change.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd) || exit 1
runs=${2:-7}
app=$build/shell/orlenby
bare=$build/bench/bare_window
timer=$build/bench/first_window
for program in "$app" "$bare" "$timer"; do
    [[ -x "$program" ]] || { echo "no $program (build the application and the benches first)"; exit 1; }
done

if [[ "${ORLENBY_BENCH_STAGE:-}" != inside ]]; then
    for tool in Xvfb python3; do
        command -v "$tool" >/dev/null || { echo "$tool is needed"; exit 1; }
    done
    ORLENBY_BENCH_STAGE=inside exec "$here/../tests/support/with-session.sh" "$0" "$build" "$runs"
fi

# Inside the session: a virtual display of our own, ended by its pid.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r number <"$fifo"
rm -f "$fifo"
log=$(mktemp)
trap 'kill "$xvfb" 2>/dev/null; rm -f "$log"' EXIT
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
storage="$XDG_DATA_HOME/Veska"

# One start: "<milliseconds> <resident kilobytes>", or nothing and the program's last words.
start() {
    local title=$1
    shift
    if ! "$timer" "$title" 1000 "$@" 2>"$log"; then
        echo "start of $1 failed:" >&2
        tail -5 "$log" >&2
        return 1
    fi
}

# The records of the guest profile of a start without a server, as a plain list (the next start seals
# it with the keyring's key, as it does any plain record file): a few years of completions with their
# check-ins, journal entries with their details, every practice a favourite, tombstones, and a few
# routines, collections, mixes and bookmarks; pending and synced alike. Made the same way each run.
write_records() {
    python3 - "$storage" "$1" "$here/../resources/catalog.json" <<'PY'
import datetime, hashlib, json, os, random, sys, uuid
storage, count, catalog = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rng = random.Random(18)
practices = [(s["id"], s["title"], s["duration"]) for s in json.load(open(catalog))["sessions"]]
scope = hashlib.sha256(b"\nguest").hexdigest()
start = datetime.datetime(2022, 1, 1, 7, 0, tzinfo=datetime.timezone.utc)
notes = ["", "Tight shoulders after the meeting.", "Slept badly, woke at four.",
         "A calmer afternoon after the walk by the river.", "Headache behind the eyes since lunch; "
         "water and a short rest helped a little.", "Better."]

def uid():
    return str(uuid.UUID(int=rng.getrandbits(128), version=4))

def record(rid, kind, payload, deleted=False):
    synced = rng.random() < 0.7
    return {"id": rid, "kind": kind, "version": rng.randint(1, 9) if synced else 0, "deleted": deleted,
            "pending": not synced, "local_revision": uid(), "payload": payload}

def when(i):
    # Three years of use, in the order it happened.
    return start + datetime.timedelta(minutes=i * 3 * 365 * 24 * 60 // count + rng.randint(0, 90))

def completion(i):
    pid, title, duration = rng.choice(practices)
    played = duration if rng.random() < 0.8 else rng.randint(20, duration)
    p = {"session_id": pid, "title": title, "seconds": played, "completed": played >= duration,
         "date": when(i).strftime("%Y-%m-%dT%H:%M:%SZ"), "before": rng.choice([None, *range(11)])}
    if rng.random() < 0.6:
        p["after"] = rng.randint(0, 10)
        p["helpfulness"] = rng.choice(["helpful", "helpful", "neutral", "not_helpful"])
    return p

def journal(i):
    kind = rng.choice(["stress", "stress", "sleep", "headache"])
    day = when(i)
    context = {}
    if kind == "sleep":
        context = {"bedtime": "23:%02d" % rng.randint(0, 59), "wake_time": "06:%02d" % rng.randint(0, 59),
                   "awakenings": str(rng.randint(0, 4))}
    elif kind == "headache":
        context = {"headache_minutes": str(rng.randint(10, 240)), "location": "forehead",
                   "triggers": "screen, little water"}
    return {"type": kind, "date": day.strftime("%Y-%m-%d") if rng.random() < 0.8 else
            day.strftime("%Y-%m-%dT%H:%M:%SZ"), "rating": rng.randint(0, 10), "note": rng.choice(notes),
            "hours": "%.1f" % rng.uniform(4, 9) if kind == "sleep" else "", "context": context}

records = [record("fav_" + pid, "favorite", {"session_id": pid}) for pid, _, _ in practices][:count]
ids = [pid for pid, _, _ in practices]
i = 0
while len(records) < count:
    slot = i % 20
    if slot < 11:
        records.append(record(uid(), "completion", completion(i)))
    elif slot < 18:
        records.append(record(uid(), "journal", journal(i)))
    elif slot == 18:
        records.append(record(uid(), rng.choice(["journal", "completion"]), {}, deleted=True))
    else:
        kind = rng.choice(["routine", "collection", "preset", "bookmark"])
        if kind in ("routine", "collection"):
            payload = {"name": "Evening %d" % i, "session_ids": rng.sample(ids, 3), "transition": "gentle",
                       "sleep_mode": False}
        elif kind == "preset":
            payload = {"name": "Rain %d" % i, "master": 70, "levels": [0.4, 0.2, 0, 0, 0, 0]}
        else:
            payload = {"book_id": "book-%d" % i}
        records.append(record(uid(), kind, payload))
    i += 1
os.makedirs(os.path.join(storage, "records"), exist_ok=True)
with open(os.path.join(storage, "records", scope + ".json"), "w") as f:
    json.dump(records, f)
print(os.path.getsize(os.path.join(storage, "records", scope + ".json")) // max(count, 1))
PY
}

# Today as `program` shows it two seconds after its start, into the picture `file`.
today() {
    "$1" >/dev/null 2>&1 &
    local shown=$!
    sleep 2
    import -window root "$2"
    kill -TERM "$shown" 2>/dev/null
    wait "$shown" 2>/dev/null
}

median() { python3 -c 'import statistics, sys; print(statistics.median(float(v) for v in sys.argv[1:]))' "$@"; }

declare -A app_ms app_mb bare_ms bare_mb
for profile in 0 10000 100000; do
    rm -rf "$storage"
    start Orlenby "$app" >/dev/null || exit 1 # the first start writes its preferences
    if ((profile > 0)); then
        bytes=$(write_records "$profile") || exit 1
        start Orlenby "$app" >/dev/null || exit 1 # seals the record file
    fi
    ms=() mb=() anchor=() anchor_mb=()
    for _ in $(seq "$runs"); do
        read -r b bkb < <(start "Bare window" "$bare") || exit 1
        read -r a kb < <(start Orlenby "$app") || exit 1
        anchor+=("$b") ms+=("$a") mb+=("$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')")
        anchor_mb+=("$(awk -v k="$bkb" 'BEGIN { printf "%.1f", k / 1024 }')")
    done
    if ((profile == 10000)) && [[ -n "${ORLENBY_STARTUP_COMPARE:-}" ]]; then
        other=$(cd "$ORLENBY_STARTUP_COMPARE" && pwd)/shell/orlenby
        today "$other" "$build/startup-today-compared.png"
        today "$app" "$build/startup-today.png"
        differing=$(compare -metric AE "$build/startup-today-compared.png" "$build/startup-today.png" \
            "$build/startup-today-difference.png" 2>&1)
        echo "Today with 10,000 records: ${differing} pixels differ from ${other} (goal: 0; pictures in $build)"
    fi
    app_ms[$profile]=$(median "${ms[@]}") app_mb[$profile]=$(median "${mb[@]}") bare_ms[$profile]=$(median "${anchor[@]}")
    bare_mb[$profile]=$(median "${anchor_mb[@]}")
    python3 - "$profile" "${bytes:-0}" "${app_ms[$profile]}" "${bare_ms[$profile]}" "${app_mb[$profile]}" \
        "${ms[*]}" "${bare_mb[$profile]}" <<'PY'
import sys
profile, size, app, bare, mb, runs, bare_mb = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), \
    float(sys.argv[4]), float(sys.argv[5]), sys.argv[6].split(), float(sys.argv[7])
goal = {0: "", 10000: "   goal: at most 3.5x", 100000: "   goal: at most 500 ms"}[profile]
records = f"{profile:,} records" + (f" ({size} bytes each)" if profile else "")
print(f"{records:<30} first window: median {app:6.1f} ms (min {min(map(float, runs)):.1f}, "
      f"max {max(map(float, runs)):.1f}); bare window {bare:5.1f} ms; ratio {app / bare:4.2f}x;"
      f" resident {mb:5.1f} MB (bare window {bare_mb:.1f} MB){goal}")
PY
done
python3 - "${app_mb[0]}" "${app_mb[10000]}" "${app_mb[100000]}" <<'PY'
import sys
empty, ten, hundred = map(float, sys.argv[1:])
print(f"memory: empty {empty:.1f} MB, 10,000 records {ten:.1f} MB (goal at most 60 MB), "
      f"{(ten - empty) * 1024 / 10000:.2f} KB per record (goal 1 KB); 100,000 records {hundred:.1f} MB, "
      f"{(hundred - empty) * 1024 / 100000:.2f} KB per record")
PY
if [[ -x "$build/bench/bench_record_order" ]]; then
    "$build/bench/bench_record_order" --benchmark_filter='^$' 2>/dev/null | head -1
else
    echo "no $build/bench/bench_record_order: the order's comparisons are not counted"
fi
