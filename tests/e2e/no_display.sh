#!/usr/bin/env bash
# Without any display the program says so in one line and exits non-zero,
# without aborting.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err" >/dev/null
code=$?
lines=$(grep -c . "$err")
echo "exit code $code; stderr:"
cat "$err"
if [ "$code" -eq 0 ] || [ "$code" -ge 128 ]; then
  echo "FAIL: expected a plain non-zero exit, got $code"
  exit 1
fi
if [ "$lines" -ne 1 ]; then
  echo "FAIL: expected exactly one line on stderr, got $lines"
  exit 1
fi
echo PASS
