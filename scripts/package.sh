#!/usr/bin/env bash
# Builds the Debian packages truthtable-cli_<version>_<arch>.deb (the command
# line, without Qt) and truthtable_<version>_<arch>.deb (the desktop program)
# in build-deb/; with -DTRUTHTABLE_GUI=OFF, the first alone. Arguments go to
# cmake. Install them with:
#   sudo apt install ./build-deb/truthtable-cli_*.deb ./build-deb/truthtable_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# cpack's DEB generator computes the dependencies with dpkg-shlibdeps and
# finds the executables with file; lintian checks the result.
TRUTHTABLE_PACKAGES+=(dpkg-dev file lintian)
truthtable_install_deps

# The distribution's build flags with every hardening feature (fortify,
# stack protector, relro, bind now). CMake does not read CPPFLAGS, so they
# go with the compiler flags; passed on the command line so that they also
# reach a build folder configured before.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
BUILD_DIR=${BUILD_DIR:-build-deb}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRUTHTABLE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" "$@"
# Only what the package holds; the tests are built and run by test.sh.
cmake --build "$BUILD_DIR" --target packaging_files
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$BUILD_DIR"/truthtable*.deb
