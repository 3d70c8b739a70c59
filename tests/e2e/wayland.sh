#!/usr/bin/env bash
# The real program on Wayland: under a headless weston compositor it starts
# on Qt's wayland platform, shows its window and keeps running. That
# compositor offers no input seat: the platform's file dialog opens and
# closes there without crashing.
set -euo pipefail
program=$1
dialog_probe=${2:-}
source "$(dirname "$0")/session.sh"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM
weston --backend=headless-backend.so --socket=quorvane-test --width=1280 --height=720 --idle-time=0 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
server_logs+=("$work/weston.log")
wait_for 10 "weston's socket" test -S "$XDG_RUNTIME_DIR/quorvane-test"
export WAYLAND_DISPLAY=quorvane-test

# Qt must pick its wayland platform by itself from WAYLAND_DISPLAY.
QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
shown() { kill -0 "$program_pid" 2>/dev/null || return 0; grep -q "first frame presented" "$work/program.log"; }
wait_for 20 "the program's first frame on Wayland" shown
# Still running a moment later.
grace
if ! kill -0 "$program_pid" 2>/dev/null; then
  wait "$program_pid" && code=0 || code=$?
  echo "FAIL: the program ended with status $code on Wayland"
  cat "$work/program.log"
  exit 1
fi
if grep -qiE "abandoned|could not connect|failed to create" "$work/program.log"; then
  echo "FAIL: the program reported a problem on Wayland"
  cat "$work/program.log"
  exit 1
fi
if [ -n "$dialog_probe" ]; then
  status=0
  # Qt's Wayland plugin leaves its protocol objects for the process exit to
  # free; leaks of our own are the unit tests' to find (the dialog included).
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout "$(scaled 20)" "$dialog_probe" >"$work/probe.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the file dialog on a compositor without a seat: status $status"
    cat "$work/probe.log"
    exit 1
  fi
fi
echo PASS
