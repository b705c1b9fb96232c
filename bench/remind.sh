#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The reminder timer's run of the real binary, `orlenby --remind`, measured from outside: the median
# wall time of RUNS runs that each show one due reminder to a mock notification service, the largest
# resident size and the proportional size (shared library pages divided among their users) at its end,
# and which sound, speech or widget libraries it loaded. Goals: well under 100 ms and 30 MB; no sound or
# speech library. Runs in the throw-away session of `tests/support/with-session.sh --no-keyring` (own
# HOME, XDG folders and D-Bus session), never the person's own.
#   bench/remind.sh [BUILD_DIR] [RUNS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd) || exit 1
runs=${2:-15}
app=$build/shell/orlenby
[[ -x "$app" ]] || { echo "no $app (build the application first)"; exit 1; }

if [[ "${ORLENBY_BENCH_STAGE:-}" != inside ]]; then
    for tool in /usr/bin/python3 /usr/bin/time gdbus; do
        command -v "$tool" >/dev/null || { echo "$tool is needed"; exit 1; }
    done
    ORLENBY_BENCH_STAGE=inside exec "$here/../tests/support/with-session.sh" --no-keyring "$0" "$build" "$runs"
fi
[[ "${ORLENBY_PRIVATE_BUS:-}" == 1 ]] || { echo "no private D-Bus session: ${ORLENBY_PRIVATE_BUS_UNAVAILABLE:-}"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

/usr/bin/python3 -m dbusmock --session -t notification_daemon >/dev/null 2>&1 &
mock=$!
trap 'kill "$mock" 2>/dev/null' EXIT
for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true && break
    sleep 0.1
done

# A reminder due this very minute, so every run shows it.
storage="$XDG_DATA_HOME/Veska"
mkdir -p -m 700 "$storage"
weekday=$(( $(date +%u) % 7 + 1 ))
printf '{"delivered":[],"pending":[{"body":"b","hour":%d,"id":"veska-reminder-%d","minute":%d,"title":"t","weekday":%d}]}' \
    "$(date +%-H)" "$weekday" "$(date +%-M)" "$weekday" >"$storage/reminders.json"

times=()
peak=0
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$storage/../rss" "$app" --remind || { echo "orlenby --remind failed"; exit 1; }
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
    rss=$(tail -1 "$storage/../rss")
    (( rss > peak )) && peak=$rss
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
shown=$(gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.freedesktop.DBus.Mock.GetMethodCalls Notify | grep -o "A quiet moment" | wc -l)
printf 'orlenby --remind: median %d.%03d ms over %d runs, %d notifications shown\n' \
    $(( median / 1000 )) $(( median % 1000 )) "$runs" "$shown"
printf 'orlenby --remind: largest resident size %d KB\n' "$peak"

# The proportional size at the end, read while the process stands at its exit.
if command -v gdb >/dev/null; then
    pss=$(gdb -q -batch -ex 'catch syscall exit_group' -ex 'run --remind' \
        -ex 'python import gdb; print("PSS", sum(int(l.split()[1]) for l in open("/proc/%d/smaps" % gdb.selected_inferior().pid) if l.startswith("Pss:")))' \
        "$app" 2>/dev/null | sed -n 's/^PSS //p')
    printf 'orlenby --remind: proportional size %s KB\n' "${pss:-?}"
fi

loaded=$(LD_DEBUG=libs "$app" --remind 2>&1 | sed -n 's/.*calling init: //p' | sort -u)
libs=$(grep -E 'portaudio|sndfile|espeak|soxr|asound|jack|pulse|Qt6Gui|Qt6Widgets' <<<"$loaded" | xargs -n1 basename 2>/dev/null | xargs)
printf 'orlenby --remind: sound, speech and widget libraries loaded: %s\n' "${libs:-none}"
