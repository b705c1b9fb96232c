# SPDX-License-Identifier: GPL-3.0-or-later
"""What the install rules put in place, and the reporting both install checks share."""
import subprocess

METAINFO_ID = "org.orlenby.Orlenby"
# Every file the install rules put under the prefix, with its mode.
FILES = {
    "usr/bin/orlenby": 0o755,
    "usr/share/applications/orlenby.desktop": 0o644,
    "usr/share/icons/hicolor/scalable/apps/orlenby.svg": 0o644,
    f"usr/share/metainfo/{METAINFO_ID}.metainfo.xml": 0o644,
    "usr/share/doc/orlenby/copyright": 0o644,
    "usr/share/doc/orlenby/changelog.gz": 0o644,
}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)
