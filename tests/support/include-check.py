#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source includes across the folder rules; names file and line of each violation.

The rules, from the bottom up: core holds state, storage and the server client and may use QtCore,
QtNetwork, QCoro and OpenSSL only; session (the engine) adds nothing but core; platform implements
their interfaces over the Linux libraries; design draws and may read core's value types, never the
model, the stores or the server client; the views (shell, records, settings, player) may use everything
above but the platform layer, which only the start-up code (shell/main.cpp, shell/start/) reaches.
tests, tools and bench are free.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
QT_INCLUDE = "/usr/include/x86_64-linux-gnu/qt6"

VIEWS = {"core", "session", "design", "records", "settings", "player", "shell"}
# Our folders a folder's sources may include from.
OWN = {
    "core": {"core"},
    "session": {"core", "session"},
    "platform": {"core", "session", "platform"},
    "design": {"core", "design"},
    "records": VIEWS,
    "settings": VIEWS,
    "player": VIEWS,
    "shell": VIEWS,
    "start": VIEWS | {"platform"},
}
# Qt modules a folder may use (by the include folder of the header).
QT_ANY = None
QT = {
    "core": {"QtCore", "QtNetwork"},
    "session": {"QtCore"},
    "platform": {"QtCore", "QtGui", "QtNetwork", "QtDBus"},
    "design": QT_ANY,
    "records": QT_ANY,
    "settings": QT_ANY,
    "player": QT_ANY,
    "shell": QT_ANY,
    "start": QT_ANY,
}
# Headers of the back-end libraries: only the platform layer includes them.
BACKENDS = re.compile(r"^(portaudio\.h|sndfile\.h|sndfile\.hh|soxr\.h|espeak-ng/|libsecret/|glib|gio/)")
# Of core, design may read value types and the rules on them, never the model, stores or client.
DESIGN_FORBIDDEN_CORE = {
    "core/AppModel.h", "core/API.h", "core/RecordStore.h", "core/Keychain.h", "core/SecretStore.h",
    "core/RecordCipher.h", "core/SessionCheckpoint.h",
}

# Includes that break the rules today and are being moved (the link opener behind an interface). A line here that no longer occurs is reported, not failed; delete it.
KNOWN: set = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_module(header):
    """The Qt module folder of a header, or None when it is not one of Qt's."""
    if "/" in header:
        first = header.split("/", 1)[0]
        if first.startswith("Qt") and os.path.isdir(os.path.join(QT_INCLUDE, first)):
            return first
        return None
    if not header.startswith("Q"):
        return None
    for module in sorted(os.listdir(QT_INCLUDE)):
        if os.path.isfile(os.path.join(QT_INCLUDE, module, header)):
            return module
    return None


def area(rel):
    parts = rel.split("/")
    if parts[0] == "shell" and (rel == "shell/main.cpp" or parts[1:2] == ["start"]):
        return "start"
    return parts[0] if parts[0] in OWN else None


def check(rel, failures, seen):
    folder = area(rel)
    if folder is None:
        return
    with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, header = m.group(1) == '"', m.group(2)
            why = None
            if quoted and "/" in header:
                target = header.split("/", 1)[0]
                if target in ("tests", "tools", "bench"):
                    why = f"{folder} may not include test or tool code"
                elif target not in OWN[folder] and target != "resources":
                    why = f"{folder} may include only {', '.join(sorted(OWN[folder]))}"
                elif folder == "design" and header in DESIGN_FORBIDDEN_CORE:
                    why = "design may read core's value types, not the model, stores or server client"
            elif not quoted:
                if BACKENDS.match(header) and folder != "platform":
                    why = "only platform includes the back-end libraries"
                module = qt_module(header)
                allowed = QT[folder]
                if module and allowed is not QT_ANY and module not in allowed:
                    why = f"{folder} may use only {', '.join(sorted(allowed))} of Qt, not {module}"
            if why and (rel, header) in KNOWN:
                seen.add((rel, header))
            elif why:
                failures.append(f"{rel}:{number}: {line.strip()}  ({why})")


def main():
    failures = []
    seen = set()
    for top in OWN:
        base = os.path.join(ROOT, top)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    check(os.path.relpath(os.path.join(dirpath, name), ROOT), failures, seen)
    for rel, header in sorted(KNOWN - seen):
        print(f"{rel} no longer includes {header}: take it off the known list")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} include(s) break the folder rules")
        return 1
    print(f"includes keep the folder rules ({len(seen)} known exception(s) still open)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
