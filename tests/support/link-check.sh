#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: link-check.sh PROGRAM...   Fails when a program loads Qt Widgets, Qt Gui, PortAudio or espeak-ng:
# the core and the session engine are built and tested without widgets and without sound back-ends.
set -uo pipefail
status=0
for program in "$@"; do
    found=$(ldd "$program" | grep -E 'libQt6(Widgets|Gui)\.so|libportaudio\.so|libespeak-ng\.so')
    if [ -n "$found" ]; then
        echo "$program loads what its layer may not:"
        echo "$found"
        status=1
    else
        echo "$program: no widgets, no sound back-end"
    fi
done
exit $status
