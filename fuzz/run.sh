#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, ASan + UBSan) and runs
# each for SECONDS (default 60) on a scratch copy of its seed corpus, so the
# committed corpus never grows. Exits non-zero when a target finds a fault;
# the input that caused it is kept in build-fuzz/fuzz/artifacts/.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
truthtable_install_deps

seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTRUTHTABLE_FUZZ=ON -DTRUTHTABLE_GUI=OFF -DTRUTHTABLE_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_formula fuzz_tablefile fuzz_pla

artifacts="$PWD/$build/fuzz/artifacts"
mkdir -p "$artifacts"
# Scratch space in memory when there is some: fuzz_tablefile writes its files
# under $TMPDIR, and the trap removes them even after a crash.
tmp=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=/dev/shm; fi
scratch=$(mktemp -d "$tmp/truthtable-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

declare -A extra=(
    [fuzz_formula]="-max_len=600 -dict=fuzz/fuzz_formula.dict"
    [fuzz_tablefile]="-max_len=8192"
    [fuzz_pla]="-max_len=4096 -dict=fuzz/fuzz_pla.dict"
)
status=0
for target in fuzz_formula fuzz_tablefile fuzz_pla; do
    echo "=== $target: $seconds s ==="
    cp -r "fuzz/corpus/$target" "$scratch/$target"
    # shellcheck disable=SC2086
    if ! "$build/fuzz/$target" "$scratch/$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" ${extra[$target]} 2>"$scratch/$target.log"; then
        tail -n 60 "$scratch/$target.log"
        echo "$target: FAILED (inputs in $artifacts)"
        status=1
        continue
    fi
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$target.log" || true
done
exit $status
