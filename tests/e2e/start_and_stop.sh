#!/usr/bin/env bash
# The real program's start and end: --help and --version answer on stdout
# without any display; SIGTERM, SIGINT and SIGHUP close the running program
# with status 0; a command line it cannot carry out shows no window and
# exits non-zero with one line on stderr.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"
fail() { echo "FAIL: $*"; exit 1; }

# ---- without a display --------------------------------------------------------
# case: arguments | expected status | text expected on stdout
info_cases=(
  "--help|0|Usage: quorvane"
  "--version|0|Quorvane 1.0.0.1"
  "-h|0|--version"
  "-platform xcb --version|0|1.0.0.1"
)
for c in "${info_cases[@]}"; do
  IFS='|' read -r args want_status want_out <<<"$c"
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $args >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want_status" ] || fail "'$args': status $status, expected $want_status"
  grep -qF -- "$want_out" "$work/out" || fail "'$args': stdout lacks '$want_out': $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "'$args': stderr not empty: $(cat "$work/err")"
done
# A full stdout is an error, not a success.
status=0
"$program" --version >/dev/full 2>"$work/err" || status=$?
[ "$status" != 0 ] || fail "--version into a full device reported success"

# ---- under Xvfb -------------------------------------------------------------------
start_xvfb 1280x720
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

for sig in TERM INT HUP; do
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
  win=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'Quorvane' | head -n1)
  [ -n "$win" ] || fail "SIG$sig: no window"
  kill -s "$sig" "$pid"
  status=0
  timeout 10 tail --pid="$pid" -f /dev/null || fail "SIG$sig: still running after 10 s"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "SIG$sig: exit status $status, expected 0: $(cat "$work/program.log")"
done

echo "PASS"
