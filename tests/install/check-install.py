#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs a build folder into a throw-away DESTDIR and checks what the desktop will read there.

Usage: check-install.py BUILD_FOLDER VERSION

The install puts exactly the expected files in place, readable by everyone;
the desktop entry passes desktop-file-validate, names the installed binary, icon and the "veska" link
scheme, and a desktop database built from it makes orlenby.desktop the handler of veska links; the
AppStream file passes appstreamcli validate --no-net and says what the desktop entry says; the icon
renders from 16 to 512 px; the newest AppStream release and package changelog entry are VERSION.
Ends with 77 (skipped) when a tool it needs is missing.
"""
import configparser
import gzip
import os
import re
import shutil
import stat
import sys
import tempfile
import xml.etree.ElementTree as ET

# The shared module is read from the source folder: leave no byte-code cache there.
sys.dont_write_bytecode = True
from installed import FILES as EXPECTED, METAINFO_ID, fail, failures, run  # noqa: E402

TOOLS = ["cmake", "desktop-file-validate", "update-desktop-database", "appstreamcli", "rsvg-convert",
         "file", "xdg-mime"]

# What xdg-mime reads to pick a desktop's own tool; without them it reads the XDG files themselves.
DESKTOP_HINTS = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                 "MATE_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"}


def installed_files(root):
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            path = os.path.join(folder, name)
            mode = stat.S_IMODE(os.lstat(path).st_mode)
            if mode != 0o755:
                fail(f"folder {os.path.relpath(path, root)} has mode {mode:o}, not 755")
        for name in files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = stat.S_IMODE(os.lstat(path).st_mode)
    return found


def check_layout(root):
    found = installed_files(root)
    for path in sorted(set(EXPECTED) - set(found)):
        fail(f"the install did not put {path} in place")
    for path in sorted(set(found) - set(EXPECTED)):
        fail(f"the install put an unexpected file {path} in place")
    for path in sorted(set(found) & set(EXPECTED)):
        if found[path] != EXPECTED[path]:
            fail(f"{path} has mode {found[path]:o}, not {EXPECTED[path]:o}")
    binary = os.path.join(root, "usr/bin/orlenby")
    if os.path.exists(binary) and "ELF" not in run(["file", "-b", binary]).stdout:
        fail("usr/bin/orlenby is not an ELF program")


def read_desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def check_desktop_entry(root, env):
    path = os.path.join(root, "usr/share/applications/orlenby.desktop")
    result = run(["desktop-file-validate", path])
    complaints = [line for line in result.stdout.splitlines() if re.search(r": (error|warning): ", line)]
    if result.returncode != 0 or complaints:
        fail("desktop-file-validate refuses orlenby.desktop:\n" + result.stdout + result.stderr)
    entry = read_desktop_entry(path)
    exec_words = entry.get("Exec", "").split()
    if not exec_words or not os.path.exists(os.path.join(root, "usr/bin", exec_words[0])):
        fail(f"Exec={entry.get('Exec')} does not start the installed binary")
    if "%u" not in exec_words:
        fail("Exec does not pass the opened link (%u)")
    icon = entry.get("Icon", "")
    if not os.path.exists(os.path.join(root, f"usr/share/icons/hicolor/scalable/apps/{icon}.svg")):
        fail(f"Icon={icon} is not an installed hicolor icon")
    if "x-scheme-handler/veska" not in entry.get("MimeType", "").split(";"):
        fail("MimeType does not claim x-scheme-handler/veska")

    # The desktop's own view: a database of this folder alone, asked as a file manager or browser would.
    applications = os.path.join(root, "usr/share/applications")
    result = run(["update-desktop-database", applications])
    if result.returncode != 0:
        fail("update-desktop-database failed:\n" + result.stderr)
    env = {name: value for name, value in env.items() if name not in DESKTOP_HINTS}
    env["XDG_DATA_DIRS"] = os.path.join(root, "usr/share")
    handler = run(["xdg-mime", "query", "default", "x-scheme-handler/veska"], env=env).stdout.strip()
    if handler != "orlenby.desktop":
        fail(f"xdg-mime names {handler!r} as the veska link handler, not orlenby.desktop")
    os.remove(os.path.join(applications, "mimeinfo.cache"))
    return entry


def check_metainfo(root, entry, version):
    path = os.path.join(root, f"usr/share/metainfo/{METAINFO_ID}.metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", path])
    if result.returncode != 0:
        fail("appstreamcli validate refuses the metainfo file:\n" + result.stdout + result.stderr)
    component = ET.parse(path).getroot()
    texts = {
        "id": METAINFO_ID,
        "metadata_license": "CC0-1.0",
        "project_license": "GPL-3.0-or-later",
        "name": entry.get("Name"),
        "launchable[@type='desktop-id']": "orlenby.desktop",
        "provides/binary": entry.get("Exec", "").split()[0] if entry.get("Exec") else None,
        "provides/mediatype": "x-scheme-handler/veska",
        "content_rating[@type='oars-1.1']": "",
    }
    for query, expected in texts.items():
        node = component.find(query)
        if node is None or (node.text or "").strip() != expected:
            fail(f"metainfo {query} is {None if node is None else node.text!r}, not {expected!r}")
    releases = component.findall("releases/release")
    if not releases or releases[0].get("version") != version:
        newest = releases[0].get("version") if releases else None
        fail(f"the newest AppStream release is {newest}, not the project's {version}")


def check_icon(root, work):
    path = os.path.join(root, "usr/share/icons/hicolor/scalable/apps/orlenby.svg")
    svg = ET.parse(path).getroot()
    box = (svg.get("viewBox") or "").split()
    if svg.tag != "{http://www.w3.org/2000/svg}svg" or len(box) != 4 or box[2] != box[3]:
        fail("the icon is not an SVG drawing with a square viewBox")
    for size in (16, 512):
        png = os.path.join(work, f"icon-{size}.png")
        result = run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, path])
        described = run(["file", "-b", png]).stdout if result.returncode == 0 else result.stderr
        if f"PNG image data, {size} x {size}" not in described:
            fail(f"the icon does not render at {size} px: {described.strip()}")


def check_changelog(root, version):
    with gzip.open(os.path.join(root, "usr/share/doc/orlenby/changelog.gz"), "rt", encoding="utf-8") as f:
        first = f.readline()
    match = re.match(r"orlenby \(([^)]+)\) ", first)
    if not match or match.group(1) != version:
        fail(f"the newest changelog entry is {first.strip()!r}, not version {version}")


def main():
    build, version = sys.argv[1:3]
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed:", " ".join(missing))
        return 77
    work = tempfile.mkdtemp(prefix="orlenby-install-")
    try:
        root = os.path.join(work, "root")
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, DESTDIR=root, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"))
        result = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
        if result.returncode != 0:
            print(result.stdout + result.stderr)
            fail("cmake --install failed")
            return 1
        check_layout(root)
        entry = check_desktop_entry(root, env)
        check_metainfo(root, entry, version)
        check_icon(root, work)
        check_changelog(root, version)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("installed and checked", len(EXPECTED), "files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
