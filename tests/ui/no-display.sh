#!/bin/sh
# The desktop program without a display: status 1 and a message on standard
# error, never the toolkit's abort. $1 is the program; $2 a display to give
# it that does not answer, or nothing for none at all.
program=$1
if [ -n "$2" ]; then
  out=$(env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM DISPLAY="$2" "$program" 2>&1)
else
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM "$program" 2>&1)
fi
status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; exit 1; }
printf '%s\n' "$out" | grep -q '^truthtable: ' || { echo "no message"; exit 1; }
