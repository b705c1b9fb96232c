#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: full-disk.sh CHECK_PROGRAM
# Runs CHECK_PROGRAM with ORLENBY_FULL_DISK_DIR on a 256 KiB tmpfs that only a private mount namespace
# sees (as root: unshare -m; otherwise a user namespace too: unshare -rm). Exits 77 (skipped) with the
# reason where namespaces or the mount are not allowed.
set -uo pipefail
check=$1

if [ -z "${ORLENBY_FULL_DISK_INSIDE:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then flags=-m; else flags=-rm; fi
    if ! command -v unshare >/dev/null 2>&1; then
        echo "skipped: unshare is not installed"; exit 77
    fi
    if ! reason=$(unshare $flags true 2>&1); then
        echo "skipped: a private mount namespace is not allowed here (unshare $flags: $reason)"; exit 77
    fi
    ORLENBY_FULL_DISK_INSIDE=1 exec unshare $flags --propagation private "$0" "$@"
fi

disk=$(mktemp -d "${TMPDIR:-/tmp}/orlenby-full-disk.XXXXXX") || exit 1
trap 'umount "$disk" 2>/dev/null; rmdir "$disk"' EXIT
if ! reason=$(mount -t tmpfs -o size=256k,mode=0700 tmpfs "$disk" 2>&1); then
    echo "skipped: a tmpfs cannot be mounted here ($reason)"; exit 77
fi
ORLENBY_FULL_DISK_DIR=$disk "$check"
