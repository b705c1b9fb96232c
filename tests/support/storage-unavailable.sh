#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# When the storage folder cannot be made (here a plain file stands where the folder belongs), the
# application says why on standard error and ends with a failure status.
set -u
app=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/runtime" && chmod 700 "$tmp/runtime"
touch "$tmp/Veska"
out=$(HOME="$tmp" XDG_DATA_HOME="$tmp" XDG_CONFIG_HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" \
      QT_QPA_PLATFORM=offscreen timeout 20 "$app" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1, got $rc: $out"; exit 1; }
case "$out" in
    *"Unable to open application storage: "*) echo "ended with: $out" ;;
    *) echo "missing sentence: $out"; exit 1 ;;
esac
