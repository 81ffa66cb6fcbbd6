#!/usr/bin/env bash
# Builds the Debian package truthtable_<version>_<arch>.deb in build-deb/.
# Install it with: sudo apt install ./build-deb/truthtable_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# cpack's DEB generator computes the dependencies with dpkg-shlibdeps and
# finds the executables with file.
TRUTHTABLE_PACKAGES+=(dpkg-dev file)
truthtable_install_deps

BUILD_DIR=${BUILD_DIR:-build-deb}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRUTHTABLE_BENCH=OFF
cmake --build "$BUILD_DIR"
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$BUILD_DIR"/truthtable_*.deb
