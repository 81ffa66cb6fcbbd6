#!/usr/bin/env bash
# Builds everything and runs every test (engine, files, CLI, windows).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
truthtable_install_deps

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
