#!/usr/bin/env bash
# Fails when a C++ source drifts from the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "clang-format: every source file is formatted"
