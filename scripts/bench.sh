#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the Release folder build-rel (figures come from Release builds only) and runs
# every benchmark in bench/, printing their figures: each Google Benchmark program inside the throw-away
# session of tests/support/with-session.sh (own HOME, XDG folders, D-Bus session and keyring), then the
# .sh benchmarks, which make such a session, a display and a sound device of their own. Nothing here
# reaches the person's profile, keyring, display or sound card. Not part of the tests or the CI run.
#   scripts/bench.sh [NAME...]   only the named ones, e.g. `scripts/bench.sh insights startup`
# ORLENBY_BENCH_BUILD_DIR (default build-rel) and ORLENBY_BENCH_JOBS (default 6) change the build.
# The figures of a machine that is busy with other work are noisy: read the medians, and run again.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${ORLENBY_BENCH_BUILD_DIR:-build-rel}
jobs=${ORLENBY_BENCH_JOBS:-6}

programs=()
scripts=()
for source in bench/*.cpp; do
    programs+=("$(basename "$source" .cpp)")
done
for source in bench/*.sh; do
    scripts+=("$(basename "$source" .sh)")
done
if (($# > 0)); then
    wanted=" $* "
    picked=()
    for name in "${programs[@]}"; do [[ "$wanted" == *" $name "* ]] && picked+=("$name"); done
    programs=("${picked[@]}")
    picked=()
    for name in "${scripts[@]}"; do [[ "$wanted" == *" $name "* ]] && picked+=("$name"); done
    scripts=("${picked[@]}")
    if ((${#programs[@]} + ${#scripts[@]} == 0)); then
        echo "no benchmark named $*; there are: $(ls bench/*.cpp bench/*.sh | xargs -n1 basename | sed 's/\.[a-z]*$//' | xargs)"
        exit 2
    fi
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
targets=(orlenby bare_window first_window bench_record_order bench_synth)
for name in "${programs[@]}"; do
    targets+=("bench_$name")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}" || exit 1

failed=()
for name in "${programs[@]}"; do
    echo "== bench_$name"
    tests/support/with-session.sh "$build/bench/bench_$name" || failed+=("bench_$name")
done
for name in "${scripts[@]}"; do
    echo "== $name.sh"
    "bench/$name.sh" "$build" || failed+=("$name.sh")
done
if ((${#failed[@]} > 0)); then
    echo "failed: ${failed[*]}"
    exit 1
fi
