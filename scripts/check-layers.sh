#!/usr/bin/env bash
# Fails when a library includes a header it may not: one of a library above
# it, or another library's private header (one whose declarations are all in
# a `detail` namespace). Tests, benchmarks and fuzz targets may include
# anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include, besides itself.
declare -A below=(
  [engine]=""
  [function]="engine"
  [minimize]="engine function"
  [solution]="engine function minimize"
  [files]="engine"
  [cli]="engine function minimize solution files"
  [ui]="engine function minimize solution files"
)

# A private header opens no namespace but a detail one.
private() {
  local opened
  opened=$(sed -nE 's/^namespace ([A-Za-z_:]+) \{.*/\1/p' "$1")
  [[ -n $opened ]] && ! grep -qvE '(^|::)detail$' <<<"$opened"
}

status=0
for folder in "${!below[@]}"; do
  while IFS= read -r file; do
    while IFS= read -r header; do
      owner=${header%%/*}
      [[ $owner == "$folder" ]] && continue
      if [[ -z ${below[$owner]+set} ]]; then continue; fi
      if [[ " ${below[$folder]} " != *" $owner "* ]]; then
        echo "$file: includes $header, but $folder/ may not use $owner/"
        status=1
      elif private "$header"; then
        echo "$file: includes $header, a private header of $owner/"
        status=1
      fi
    done < <(sed -nE 's/^#include "([a-z]+\/[^"]+)".*/\1/p' "$file")
  done < <(git ls-files "$folder/*.cpp" "$folder/*.h")
done
[[ $status == 0 ]] && echo "layers: every library includes only what is below it, and no other library's private header"
exit $status
