#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package orlenby_VERSION_ARCH.deb: sets up what is missing (as scripts/setup.sh does),
# configures a Release build in ./build-release with the install rules only (no tests, no benchmarks), and
# runs CPack there. Extra arguments go to CMake's configure step (for example
# -DORLENBY_DEFAULT_SERVER=https://…); the package points at no server unless one is given.
set -euo pipefail
cd "$(dirname "$0")/.."
# The install test builds its package from a checkout that is already set up.
if [ "${ORLENBY_PACKAGE_SKIP_SETUP:-}" != 1 ]; then
    scripts/setup.sh --no-build
fi
build=${ORLENBY_PACKAGE_DIR:-build-release}
# The package's folders take the mode the install makes them with, which CMake leaves to the umask: a
# strict one (077) would ship folders that nobody but root may enter. dpkg-buildpackage sets the same.
umask 022
# Only the application is built: the install rules need nothing else, so `install` does not wait for
# every tool of the tree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLENBY_BUILD_TESTS=OFF \
    -DORLENBY_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DORLENBY_DEFAULT_SERVER= "$@"
cmake --build "$build" --target orlenby
rm -f "$build"/orlenby_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/orlenby_*.deb)
[[ "$deb" == /* ]] || deb=./$deb
echo
echo "Built $deb. Install it with:"
echo "  sudo apt-get install $deb"
