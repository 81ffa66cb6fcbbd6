#!/usr/bin/env bash
# Builds the Debian packages of a built tree with cpack into a temporary
# folder and checks how the files are split: truthtable-cli holds the command
# line and depends on nothing of Qt; truthtable, when built, holds the desktop
# program and depends on truthtable-cli of the same version; no file is in both.
# Usage: check-packages.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v file >/dev/null; then
    echo "dpkg-shlibdeps or file is missing (scripts/deps.sh installs them): skipped"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! out=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" 2>&1); then
    echo "$out" >&2
    fail "cpack"
    exit 1
fi

cli=$(ls "$tmp"/truthtable-cli_"$version"_*.deb 2>/dev/null)
[[ -n $cli ]] || { fail "no truthtable-cli package"; exit 1; }
depends=$(dpkg-deb -f "$cli" Depends)
grep -qi "qt" <<<"$depends" && fail "truthtable-cli depends on Qt: $depends"
dpkg-deb -c "$cli" | awk '{print $6}' | grep -v '/$' | sort >"$tmp/cli.files"
for needed in ./usr/bin/truthtable-cli ./usr/share/man/man1/truthtable-cli.1.gz \
    ./usr/share/man/ru/man1/truthtable-cli.1.gz ./usr/share/bash-completion/completions/truthtable-cli \
    ./usr/share/doc/truthtable-cli/copyright ./usr/share/doc/truthtable-cli/changelog.gz; do
    grep -qxF "$needed" "$tmp/cli.files" || fail "truthtable-cli lacks $needed"
done
grep -q "truthtable.desktop\|/usr/bin/truthtable$" "$tmp/cli.files" && fail "truthtable-cli holds desktop files"

desktop=$(ls "$tmp"/truthtable_"$version"_*.deb 2>/dev/null)
if [[ -n $desktop ]]; then
    depends=$(dpkg-deb -f "$desktop" Depends)
    grep -qF "truthtable-cli (= $version)" <<<"$depends" || fail "truthtable does not depend on truthtable-cli: $depends"
    dpkg-deb -c "$desktop" | awk '{print $6}' | grep -v '/$' | sort >"$tmp/desktop.files"
    for needed in ./usr/bin/truthtable ./usr/share/applications/truthtable.desktop \
        ./usr/share/doc/truthtable/copyright ./usr/share/doc/truthtable/changelog.gz; do
        grep -qxF "$needed" "$tmp/desktop.files" || fail "truthtable lacks $needed"
    done
    both=$(comm -12 "$tmp/cli.files" "$tmp/desktop.files")
    [[ -z $both ]] || fail "in both packages: $both"
fi
[[ $failures -eq 0 ]] && echo "packages: OK"
exit $((failures > 0))
