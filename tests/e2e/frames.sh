#!/usr/bin/env bash
# The real program under Xvfb, animating: 24 captures at random moments,
# each one whole frame of one tick (stripes and spokes of one state, nothing
# half-drawn, nothing stale), while another window passes over the view,
# the main window is resized and the toolbar floats over the view and away.
# With "vnc" after the program the program runs under Xvnc, a remote
# desktop, and the captures are those a viewer connected to it shows, from
# an Xvfb of its own.
set -euo pipefail
program=$1
mode=${2:-x11}
here=$(dirname "$0")
source "$here/session.sh"

start_xvfb 1400x800
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
capture_display=$xvfb_display
if [ "$mode" = vnc ]; then
  command -v Xvnc >/dev/null && command -v vncviewer >/dev/null ||
    { echo "SKIP: Xvnc or vncviewer is not installed (scripts/install-deps.sh installs them)"; exit 77; }
  # Xvnc takes the first free display and says which; the viewer reaches it
  # through a socket of the test's own, so no port can be taken by another.
  exec 4>"$work/vnc-display"
  Xvnc -displayfd 4 -geometry 1340x780 -depth 24 -SecurityTypes None -rfbport -1 -rfbunixpath "$work/vnc.sock" \
    -nolisten tcp >"$work/xvnc.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/vnc-display" ] && break; sleep 0.1; done
  exec 4>&-
  n=$(head -n1 "$work/vnc-display")
  [ -n "$n" ] || { echo "FAIL: Xvnc did not start"; cat "$work/xvnc.log"; exit 1; }
  # Lossless encodings only: with JPEG the viewer shows text edges and their
  # surroundings a level or two off until the server's lossless refresh,
  # which under load can come after a capture.
  DISPLAY=$capture_display vncviewer -Shared -MenuKey= -geometry +0+0 -AutoSelect=0 -FullColor=1 -NoJPEG=1 \
    "$work/vnc.sock" >"$work/viewer.log" 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
else
  export DISPLAY=$xvfb_display
fi

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorvane$' | head -n1)
[ -n "$win" ] || { echo "FAIL: no window whose title ends in Quorvane"; cat "$work/program.log"; exit 1; }
xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1320 760

if [ "$mode" = vnc ]; then
  # What the viewer shows: its whole screen, the remote desktop at its origin.
  shot() { DISPLAY=$capture_display import -window root "$work/$1.png"; }
else
  shot() { import -window "$win" "$work/$1.png"; }
fi
origin=""
window_origin=""
# Where the view starts in the captures and in the window, once the window
# has settled after a change.
find_view() {
  for _ in $(seq 50); do
    shot settle
    import -window "$win" "$work/window.png"
    if origin=$(python3 "$here/view_origin.py" "$work/settle.png" 2>/dev/null) &&
      window_origin=$(python3 "$here/view_origin.py" "$work/window.png" 2>/dev/null); then
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: no view in the window"
  exit 1
}
states="$work/states"
: >"$states"
check() {  # name
  local state
  if ! state=$(python3 "$here/scene_state.py" "$work/$1.png" $origin); then
    cp "$work/$1.png" "/tmp/quorvane-frames-$1.png" 2>/dev/null || true
    echo "FAIL: capture $1 is not one whole frame: $state (kept as /tmp/quorvane-frames-$1.png)"
    exit 1
  fi
  echo "$state" >>"$states"
}
pause() { sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.02 + r / 32768 * 0.2 }')"; }

if [ "$mode" = vnc ]; then
  # The pointer off the window (the viewer draws it), and the viewer's own
  # notice of its menu key gone.
  xdotool mousemove 1339 779
  deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    shot settle
    python3 "$here/scene_state.py" "$work/settle.png" $(python3 "$here/view_origin.py" "$work/settle.png" 2>/dev/null || echo 0 0) \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
find_view
shot still
check still
xdotool windowfocus --sync "$win"
xdotool key g
sleep 0.5

for i in $(seq 24); do
  case $i in
    7)
      # Another window passes over the view, stops twice and goes.
      xmessage -geometry 600x300+150+200 "over the view" &
      other=$!
      pids+=($other)
      other_win=$(timeout 10 xdotool search --sync --onlyvisible --class xmessage | head -n1 || true)
      [ -n "$other_win" ] || { echo "FAIL: the other window did not show"; exit 1; }
      sleep 0.3
      shot covered
      # The check sees a window left over the view.
      if python3 "$here/scene_state.py" "$work/covered.png" $origin >/dev/null; then
        echo "FAIL: a capture with another window over the view passed for a whole frame"
        exit 1
      fi
      xdotool windowmove --sync "$other_win" 500 350
      sleep 0.3
      kill "$other"
      wait "$other" 2>/dev/null || true
      sleep 0.2
      ;;
    13)
      # Resized while it animates, and back.
      xdotool windowsize --sync "$win" 1250 720
      sleep 0.3
      xdotool windowsize --sync "$win" 1320 760
      sleep 0.3
      find_view
      ;;
    19)
      # The toolbar dragged by its gripper into the middle of the view,
      # where it floats, then moved off the view.
      read -r ox oy <<<"$window_origin"
      xdotool mousemove 4 $((oy - 14))
      sleep 0.2
      xdotool mousedown 1
      for s in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((4 + 60 * s)) $((oy - 14 + 30 * s))
        sleep 0.05
      done
      sleep 0.3
      xdotool mouseup 1
      sleep 0.5
      float=$(xdotool search --onlyvisible --name '도구 모음' | head -n1 || true)
      [ -n "$float" ] || { echo "FAIL: the toolbar did not float"; exit 1; }
      xdotool windowmove --sync "$float" 1330 700 mousemove 1339 779
      sleep 0.3
      find_view
      ;;
  esac
  pause
  shot "frame$i"
  check "frame$i"
done
kill -0 "$program_pid" || { echo "FAIL: the program ended"; cat "$work/program.log"; exit 1; }
distinct=$(sort -u "$states" | wc -l)
[ "$distinct" -ge 6 ] || { echo "FAIL: only $distinct distinct states in 25 captures: the animation did not run"; exit 1; }
echo "PASS ($distinct distinct states)"
