#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package with scripts/package.sh into a folder of its own and checks it.

Usage: check-package.py SOURCE_FOLDER PACKAGE_FOLDER VERSION

The build is a Release one pointing at no server; it runs under umask 077, as a careful packager's
shell may, and the package must still hold folders and files that everyone can read. dpkg-deb shows
the dependencies read off the linked libraries and the ones opened at run time, the files at their
places, owned by root; the binary is stripped; lintian finds no error; apt accepts the package here.
The folder is kept between runs, so a second run rebuilds only what changed. Ends with 77 (skipped)
when a tool it needs is missing.
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

# The shared module is read from the source folder: leave no byte-code cache there.
sys.dont_write_bytecode = True
import installed  # noqa: E402
from installed import fail, failures, run  # noqa: E402

TOOLS = ["cmake", "cpack", "ninja", "dpkg-deb", "dpkg-shlibdeps", "dpkg-query", "lintian", "file"]
# Packages the binary cannot run without: linked ones (found by dpkg-shlibdeps) and the sound, sound-file
# and speech libraries it opens at first use.
DEPENDS = ["libqt6widgets6", "libqt6network6", "libqt6svg6", "libqt6dbus6", "libqcoro6core0", "libsecret-1-0",
           "libssl3", "libportaudio2", "libsndfile1", "libsoxr0", "libespeak-ng1"]
# The installed files as dpkg-deb lists them.
FILES = {f"./{path}": stat.filemode(stat.S_IFREG | mode) for path, mode in installed.FILES.items()}


def depends_names(field):
    names = set()
    for alternatives in field.split(","):
        for alternative in alternatives.split("|"):
            name = alternative.strip().split(" ")[0]
            if name:
                names.add(name)
    return names


def check_control(deb, version):
    fields = {}
    for name in ["Package", "Version", "Architecture", "Depends", "Maintainer"]:
        fields[name] = run(["dpkg-deb", "--field", deb, name]).stdout.strip()
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    for name, expected in [("Package", "orlenby"), ("Version", version), ("Architecture", architecture)]:
        if fields[name] != expected:
            fail(f"{name} is {fields[name]!r}, not {expected!r}")
    if not fields["Maintainer"]:
        fail("the package names no maintainer")
    missing = [name for name in DEPENDS if name not in depends_names(fields["Depends"])]
    if missing:
        fail(f"Depends lacks {', '.join(missing)}: {fields['Depends']}")


def check_contents(deb):
    listing = run(["dpkg-deb", "--contents", deb]).stdout.splitlines()
    seen = {}
    for line in listing:
        parts = line.split()
        mode, owner, path = parts[0], parts[1], parts[5]
        if owner != "root/root":
            fail(f"{path} is owned by {owner}")
        if mode.startswith("d"):
            if mode != "drwxr-xr-x":
                fail(f"folder {path} has mode {mode}")
            if not path.startswith("./usr/"):
                fail(f"folder {path} is outside /usr")
        else:
            seen[path] = mode
    for path, mode in FILES.items():
        if path not in seen:
            fail(f"the package lacks {path}")
        elif seen[path] != mode:
            fail(f"{path} has mode {seen[path]}, not {mode}")
    for path in sorted(set(seen) - set(FILES)):
        fail(f"the package holds an unexpected file {path}")


def check_binary(deb, work):
    unpacked = os.path.join(work, "unpacked")
    run(["dpkg-deb", "--extract", deb, unpacked])
    described = run(["file", "-b", os.path.join(unpacked, "usr/bin/orlenby")]).stdout
    if "ELF" not in described or ", stripped" not in described:
        fail(f"the packaged binary is not a stripped program: {described.strip()}")


def check_cache(folder):
    with open(os.path.join(folder, "CMakeCache.txt"), encoding="utf-8") as f:
        cache = f.read()
    for entry in ["CMAKE_BUILD_TYPE:STRING=Release", "ORLENBY_DEFAULT_SERVER:STRING="]:
        if not re.search("^" + re.escape(entry) + "$", cache, re.MULTILINE):
            fail(f"the package's build folder lacks {entry}")


def check_lintian(deb, env):
    result = run(["lintian", "--fail-on", "error", deb], env=env)
    print(result.stdout, end="")
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    if result.returncode != 0 or errors:
        fail("lintian reports errors:\n" + result.stderr)


def check_apt(deb, env):
    if shutil.which("apt-get") is None:
        print("apt-get is not installed: the package's installability is not checked")
        return
    result = run(["apt-get", "install", "--simulate", "--no-install-recommends", os.path.abspath(deb)], env=env)
    if result.returncode != 0 or not re.search(r"^Inst orlenby ", result.stdout, re.MULTILINE):
        fail("apt-get would not install the package:\n" + result.stdout + result.stderr)


def main():
    source, folder, version = sys.argv[1:4]
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed:", " ".join(missing))
        return 77
    work = tempfile.mkdtemp(prefix="orlenby-package-")
    try:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   ORLENBY_PACKAGE_SKIP_SETUP="1", ORLENBY_PACKAGE_DIR=os.path.abspath(folder))
        build = subprocess.run([os.path.join(source, "scripts/package.sh")], env=env, cwd=source,
                               preexec_fn=lambda: os.umask(0o077))
        if build.returncode != 0:
            print("FAIL: scripts/package.sh failed")
            return 1
        debs = [name for name in os.listdir(folder) if re.fullmatch(r"orlenby_.+\.deb", name)]
        if len(debs) != 1:
            print(f"FAIL: scripts/package.sh left {len(debs)} packages in {folder}")
            return 1
        deb = os.path.join(folder, debs[0])
        architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
        if debs[0] != f"orlenby_{version}_{architecture}.deb":
            fail(f"the package file is named {debs[0]}")
        check_cache(folder)
        check_control(deb, version)
        check_contents(deb)
        check_binary(deb, work)
        check_lintian(deb, env)
        check_apt(deb, env)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("built and checked", os.path.basename(deb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
