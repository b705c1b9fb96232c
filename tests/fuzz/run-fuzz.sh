#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: run-fuzz.sh SECONDS [BUILD_FOLDER]
# Builds the decode fuzz target with clang's libFuzzer into BUILD_FOLDER (default build/fuzz) and runs
# it for SECONDS on a corpus seeded from the built-in resources and the fixtures in tests/fuzz/seeds.
# Exits 77 (skipped) when clang++ or libFuzzer is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
seconds=${1:-60}
out=${2:-$source/build/fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "skipped: clang++ is not installed"; exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
    echo "skipped: clang++ has no libFuzzer here (libclang-rt-dev)"; exit 77
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$out/build.ninja" ]; then
    cmake -S "$here" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${launcher[@]}" >/dev/null
fi
cmake --build "$out" -j "${ORLENBY_FUZZ_JOBS:-4}"

# The corpus grows across runs; the seeds are read afresh each time.
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$out/corpus"
cp "$source"/resources/*.json "$here"/seeds/*.json "$seeds"/
python3 - "$source/resources/catalog.json" "$seeds/checkpoint.json" <<'PY'
import json, sys
practice = json.load(open(sys.argv[1]))["sessions"][0]
json.dump({"schema": 1, "scope": "a" * 64, "recordId": "R1", "practice": practice, "elapsed": 25.5,
           "levels": [0, 0.4, 0, 0, 0, 0], "master": 0.6, "voiceVolume": 1, "fade": 1, "cycle": 10,
           "display": "orb", "quiet": False, "savedAt": 1741935909.5, "voice": True, "before": 6},
          open(sys.argv[2], "w"))
PY
cd "$out"
exec ./decode_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus "$seeds"
