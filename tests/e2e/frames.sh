#!/usr/bin/env bash
# The real program under Xvfb, animating: 24 captures at random moments,
# each one whole frame of one tick (stripes and spokes of one state, nothing
# half-drawn, nothing stale), while another window passes over the view,
# the main window is resized and the toolbar floats over the view and away.
# With "vnc" after the program the program runs under Xvnc, a remote
# desktop, and the captures are those a viewer connected to it shows, from
# an Xvfb of its own.
#
# After each change (the other window gone, the resize, the toolbar moved)
# the captures go on once one shows the view whole again: the program
# repaints what the change uncovered a moment later, sooner or later as the
# machine is busy. The animation must show 6 different states; on a busy
# machine the captures go on past 24 until it has, or the deadline passes.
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
  server_logs+=("$work/xvnc.log")
  wait_for 10 "Xvnc to take a display" test -s "$work/vnc-display"
  exec 4>&-
  n=$(head -n1 "$work/vnc-display")
  # Lossless encodings only: with JPEG the viewer shows text edges and their
  # surroundings a level or two off until the server's lossless refresh,
  # which under load can come after a capture.
  DISPLAY=$capture_display vncviewer -Shared -MenuKey= -geometry +0+0 -AutoSelect=0 -FullColor=1 -NoJPEG=1 \
    "$work/vnc.sock" >"$work/viewer.log" 2>&1 &
  pids+=($!)
  server_logs+=("$work/viewer.log")
  export DISPLAY=":$n"
else
  export DISPLAY=$xvfb_display
fi

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(wait_window 'Quorvane$' 30)
xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1320 760

if [ "$mode" = vnc ]; then
  # What the viewer shows: its whole screen, the remote desktop at its origin.
  shot() { DISPLAY=$capture_display import -window root "$work/$1.png"; }
else
  shot() { import -window "$win" "$work/$1.png"; }
fi
origin=""
window_origin=""
# Where the view starts in the captures and in the window, once a capture
# shows it whole after a change.
view_whole() {
  shot settle
  import -window "$win" "$work/window.png"
  origin=$(python3 "$here/view_origin.py" "$work/settle.png" 2>/dev/null) || { seen="no view in the capture"; return 1; }
  window_origin=$(python3 "$here/view_origin.py" "$work/window.png" 2>/dev/null) || { seen="no view in the window"; return 1; }
  # shellcheck disable=SC2086
  seen=$(python3 "$here/scene_state.py" "$work/settle.png" $origin)
}
find_view() { wait_for 20 "the view shown whole $1" view_whole; }
states="$work/states"
: >"$states"
check() {  # name
  local state
  if ! state=$(python3 "$here/scene_state.py" "$work/$1.png" $origin); then
    cp "$work/$1.png" "/tmp/quorvane-frames-$1.png" 2>/dev/null || true
    fail "capture $1 is not one whole frame: $state (kept as /tmp/quorvane-frames-$1.png)"
  fi
  echo "$state" >>"$states"
}
# When the next capture is taken: a random moment of the animation.
pause() { sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.02 + r / 32768 * 0.2 }')"; }

if [ "$mode" = vnc ]; then
  # The pointer off the window (the viewer draws it), and the viewer's own
  # notice of its menu key gone.
  xdotool mousemove 1339 779
fi
find_view "at the start"
shot still
check still
xdotool windowfocus --sync "$win"
xdotool key g
# Started: a whole frame of another state than the still one.
moved_on() {
  local state
  pause
  shot started
  # shellcheck disable=SC2086
  state=$(python3 "$here/scene_state.py" "$work/started.png" $origin) ||
    fail "capture started is not one whole frame: $state"
  [ "$state" != "$(head -n1 "$states")" ]
}
wait_for 10 "the animation to start after g" moved_on

for i in $(seq 24); do
  case $i in
    7)
      # Another window passes over the view, stops twice and goes.
      xmessage -geometry 600x300+150+200 "over the view" &
      other=$!
      pids+=($other)
      other_win=$(timeout "$(scaled 10)" xdotool search --sync --onlyvisible --class xmessage | head -n1 || true)
      [ -n "$other_win" ] || fail "the other window did not show"
      # The check sees a window left over the view (once it is drawn there).
      covered() { shot covered; ! python3 "$here/scene_state.py" "$work/covered.png" $origin >/dev/null; }
      wait_for 10 "a capture with another window over the view to fail the whole-frame check" covered
      xdotool windowmove --sync "$other_win" 500 350
      wait_for 10 "the other window, moved, to show over the view" covered
      kill "$other"
      wait "$other" 2>/dev/null || true
      find_view "after the other window went"
      ;;
    13)
      # Resized while it animates, and back.
      xdotool windowsize --sync "$win" 1250 720
      find_view "at the smaller size"
      xdotool windowsize --sync "$win" 1320 760
      find_view "at the size before"
      ;;
    19)
      # The toolbar dragged by its gripper into the middle of the view,
      # where it floats, then moved off the view.
      # (The pauses pace the drag as a hand would.)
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
      float=$(wait_window '도구 모음' 10)
      xdotool windowmove --sync "$float" 1330 700 mousemove 1339 779
      find_view "with the toolbar floating off it"
      ;;
  esac
  pause
  shot "frame$i"
  check "frame$i"
done
kill -0 "$program_pid" || fail "the program ended"
i=24
six_states() {
  distinct=$(sort -u "$states" | wc -l)
  seen="$distinct distinct states in $(wc -l <"$states") captures"
  [ "$distinct" -ge 6 ] && return 0
  i=$((i + 1))
  pause
  shot "frame$i"
  check "frame$i"
  return 1
}
wait_for 20 "6 distinct states of the animation" six_states
echo "PASS ($distinct distinct states in $(wc -l <"$states") captures)"
