#!/usr/bin/env bash
# The real program's first window on Wayland outputs of scale 1 and 2
# (headless weston): the window's buffer, in device pixels, is wide and tall
# enough for the whole scene (1203 x 553) and the bars, at both scales. The
# buffer sizes come from the client's Wayland protocol log.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR

for scale in 1 2; do
  socket="quorvane-scale$scale"
  weston --backend=headless-backend.so --socket="$socket" --width=3000 --height=1800 --scale="$scale" \
    --idle-time=0 >"$work/weston$scale.log" 2>&1 &
  weston_pid=$!
  pids+=($weston_pid)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "FAIL: weston did not start"; cat "$work/weston$scale.log"; exit 1; }
  WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client "$program" >"$work/program$scale.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  for _ in $(seq 100); do
    grep -q "set_buffer_scale($scale)" "$work/program$scale.log" && grep -q create_buffer "$work/program$scale.log" &&
      break
    sleep 0.1
  done
  grep -q "set_buffer_scale($scale)" "$work/program$scale.log" ||
    { echo "FAIL: no window buffer of scale $scale: the window was not shown"; exit 1; }
  # Let the first size settle, then take the largest buffer the client made:
  # the main window's.
  sleep 1
  read -r bw bh <<<"$(sed -n 's/.*create_buffer(new id wl_buffer@[0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\),.*/\1 \2/p' \
    "$work/program$scale.log" | sort -n -k1 | tail -n1)"
  echo "output scale $scale: window buffer ${bw}x${bh} device pixels"
  # The view's client area plus at least its edge, the menu bar, the
  # toolbar and the status bar, each a dozen device pixels or more.
  [ "${bw:-0}" -ge 1203 ] && [ "${bh:-0}" -ge $((553 + 48 * scale)) ] ||
    { echo "FAIL: a ${bw}x${bh} window cannot hold the 1203x553 scene at scale $scale"; exit 1; }
  kill "$program_pid" "$weston_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
done
echo PASS
