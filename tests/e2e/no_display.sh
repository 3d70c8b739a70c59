#!/usr/bin/env bash
# Whenever no display can be used the program says so in one line and exits
# with status 1, without aborting (unless the command line itself is wrong:
# that is reported first, with status 2): no display named at all, a Wayland socket
# with no compositor behind it (or a plain file in its place), an unknown
# platform named by QT_QPA_PLATFORM or -platform, an X display given with
# -display that does not answer. Where the environment names both X11 and
# Wayland and one of them works, the program starts on that one. An
# open-file limit too low to run with fails the same way; a low soft limit
# below a higher hard one does not stop it.
set -u
program=$1
source "$(dirname "$0")/session.sh"

# A live X server for the cases that name a broken display beside it. It
# does not reset when a case's program leaves: a reset refuses the next
# case's connection for a moment.
start_xvfb 640x480 -noreset
live=$xvfb_display

# A socket left behind by a compositor that is gone, and a plain file.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
python3 -c "import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()" "$runtime/wayland-dead"
echo "not a socket" >"$runtime/wayland-file"

failures=0
# Runs the command under the open-file limit in $limit, if any ("-n 16").
launch() {
  if [ -n "${limit:-}" ]; then
    # shellcheck disable=SC2086
    (ulimit $limit && exec "$@")
  else
    "$@"
  fi
}
# fails_cleanly <name> <env assignments...> -- <arguments...>
fails_cleanly() {
  local name=$1
  shift
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  launch env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
    "${vars[@]}" timeout "$(scaled 20)" "$program" "$@" >/dev/null 2>"$work/err"
  local code=$? lines
  lines=$(grep -c . "$work/err")
  echo "$name: exit code $code; stderr: $(head -c 400 "$work/err" | tr '\n' '|')"
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ]; then
    echo "  FAIL: expected exit code 1 and exactly one line on stderr, got $code and $lines lines"
    failures=$((failures + 1))
  fi
}
# starts <name> <env assignments...>: the program comes up and keeps running
# (four seconds: a slow machine only makes it likelier to be running still).
starts() {
  local name=$1
  shift
  launch env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
    "$@" timeout 4 "$program" >/dev/null 2>"$work/err"
  local code=$?
  echo "$name: exit code $code (124: still running when stopped); stderr: $(head -c 400 "$work/err" | tr '\n' '|')"
  if [ "$code" -ne 124 ]; then
    echo "  FAIL: expected the program to keep running"
    failures=$((failures + 1))
  fi
}

# usage_first <name> <arguments...>: without any display, a wrong command
# line is what the one line reports, with the status of a usage error.
usage_first() {
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
    timeout "$(scaled 20)" "$program" "$@" >/dev/null 2>"$work/err"
  local code=$? lines
  lines=$(grep -c . "$work/err")
  echo "$name: exit code $code; stderr: $(head -c 400 "$work/err" | tr '\n' '|')"
  if [ "$code" -ne 2 ] || [ "$lines" -ne 1 ] || grep -q display "$work/err"; then
    echo "  FAIL: expected exit code 2 and one line about the command line, not the display"
    failures=$((failures + 1))
  fi
}

fails_cleanly "no display at all" --
usage_first "unknown option" --bogus
usage_first "two file names beside a Qt option" -display :1234 a b
fails_cleanly "Wayland socket without a compositor" WAYLAND_DISPLAY=wayland-dead --
fails_cleanly "plain file as the Wayland socket" WAYLAND_DISPLAY=wayland-file --
fails_cleanly "QT_QPA_PLATFORM=bogus" DISPLAY="$live" QT_QPA_PLATFORM=bogus --
fails_cleanly "-platform bogus" DISPLAY="$live" -- -platform bogus
fails_cleanly "-display :1234" DISPLAY="$live" -- -display :1234
fails_cleanly "QT_QPA_PLATFORM=wayland with a dead socket" DISPLAY="$live" WAYLAND_DISPLAY=wayland-dead QT_QPA_PLATFORM=wayland --
limit="-n 16" fails_cleanly "open-file limit of 16" DISPLAY="$live" --
starts "X11 beside a dead Wayland socket" DISPLAY="$live" WAYLAND_DISPLAY=wayland-dead
limit="-S -n 16" starts "soft open-file limit of 16 under a higher hard one" DISPLAY="$live"
starts "X11 beside a dead Wayland socket in a Wayland session" DISPLAY="$live" WAYLAND_DISPLAY=wayland-dead XDG_SESSION_TYPE=wayland
starts "QT_QPA_PLATFORM=wayland;xcb with a dead socket" DISPLAY="$live" WAYLAND_DISPLAY=wayland-dead "QT_QPA_PLATFORM=wayland;xcb"

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures case(s)"
  exit 1
fi
echo PASS
