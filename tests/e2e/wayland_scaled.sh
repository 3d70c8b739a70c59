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
  server_logs=("$work/weston$scale.log")
  wait_for 10 "weston's socket (scale $scale)" test -S "$XDG_RUNTIME_DIR/$socket"
  WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client "$program" >"$work/program$scale.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  # The largest buffer the client made is the main window's: once it holds
  # the view's client area plus at least its edge, the menu bar, the
  # toolbar and the status bar, each a dozen device pixels or more.
  holds_the_scene() {
    grep -q "set_buffer_scale($scale)" "$work/program$scale.log" || { seen="no buffer of scale $scale"; return 1; }
    read -r bw bh <<<"$(sed -n 's/.*create_buffer(new id wl_buffer@[0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\),.*/\1 \2/p' \
      "$work/program$scale.log" | sort -n -k1 | tail -n1)"
    seen="the largest buffer ${bw:-0}x${bh:-0}"
    [ "${bw:-0}" -ge 1203 ] && [ "${bh:-0}" -ge $((553 + 48 * scale)) ]
  }
  wait_for 10 "a window buffer that holds the 1203x553 scene and the bars at scale $scale" holds_the_scene
  echo "output scale $scale: window buffer ${bw}x${bh} device pixels"
  kill "$program_pid" "$weston_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
done
echo PASS
