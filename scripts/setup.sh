#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Orlenby needs on Debian 12 (when run as root; otherwise prints the one command to run),
# fetches the icon package from its lockfile, then configures and builds in ./build (not with --no-build).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    # build
    g++ cmake ninja-build pkgconf
    qt6-base-dev qt6-svg-dev qcoro-qt6-dev libssl-dev libsecret-1-dev
    portaudio19-dev libespeak-ng-dev libcpp-httplib-dev libsndfile1-dev libsoxr-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # run: fonts, voice data, the keyring service
    fonts-dejavu-core fonts-inter fonts-quicksand fonts-noto-core espeak-ng-data gnome-keyring
    # tests: certificates, a virtual display, a private D-Bus, a dummy sound device, a notification mock
    locales openssl xvfb xauth dbus-daemon dbus-bin libglib2.0-bin libsecret-tools jackd2 python3-dbusmock sox
    # tests: the JSON values of the server stand-in
    nlohmann-json3-dev
    # tests: the accessibility bus and its client, a media-player client
    at-spi2-core python3-pyatspi playerctl
    # tests: systemd-analyze to read the reminder timer's lines, a user manager to run it
    systemd
    # benchmarks: shots of the real window on the virtual display and their comparison
    imagemagick
    # checks: the format check, the fuzz target (libFuzzer), a compiler cache for rebuilds
    clang-format clang libclang-rt-14-dev ccache
    # install and package: the desktop entry, AppStream and package checks, the icon renderer, the
    # package's dependencies (dpkg-shlibdeps), the link handler's query
    desktop-file-utils appstream librsvg2-bin file dpkg-dev lintian xdg-utils
    # JSON reading
    libsimdjson-dev
)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Orlenby needs these Debian packages. Install them with:"
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
        exit 1
    fi
fi

# The icon drawings come from the npm registry, pinned by the lockfile.
if [ ! -f resources/icons/node_modules/lucide-static/package.json ] ||
   ! grep -q "\"version\": \"$(sed -n 's/.*"lucide-static": "\(.*\)".*/\1/p' resources/icons/package.json)\"" \
        resources/icons/node_modules/lucide-static/package.json; then
    (cd resources/icons && npm ci --no-audit --no-fund --loglevel=error)
fi

[ "${1:-}" = --no-build ] && exit 0

build=${ORLENBY_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
