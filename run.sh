#!/usr/bin/env bash
# Builds and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
truthtable_install_deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target truthtable truthtable-cli
exec ./build/ui/truthtable "$@"
