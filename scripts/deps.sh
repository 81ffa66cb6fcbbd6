#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# when any is missing. Sourced by run.sh and test.sh; also runs on its own.
set -euo pipefail

TRUTHTABLE_PACKAGES=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libglpk-dev
  # the archives GLPK is linked from statically (minimize/CMakeLists.txt)
  libgmp-dev zlib1g-dev libsuitesparse-dev libltdl-dev
  qt6-base-dev qt6-translations-l10n fonts-comic-neue fonts-liberation fonts-dejavu-core
  desktop-file-utils appstream libxml2-utils shared-mime-info man-db
  # pdflatex for the test that compiles the LaTeX solutions: T2A Cyrillic,
  # cmap and xcolor, TikZ for the circuits, and cm-super's scalable Type 1
  # fonts at every size
  texlive-latex-base texlive-latex-recommended texlive-lang-cyrillic texlive-pictures cm-super
  # cpack's DEB generator (dpkg-shlibdeps, file), for the test that builds the packages
  dpkg-dev file
)

truthtable_install_deps() {
  local missing=()
  for p in "${TRUTHTABLE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  truthtable_install_deps
fi
