#!/usr/bin/env bash
# The real program under a window manager that honours program-given
# positions (openbox on Xvfb): the frame asks for no position, so the
# manager places it with its title bar on the screen; the window moves when
# its title bar is dragged and closes from the close button in its title.
# With QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed (scripts/install-deps.sh)"; exit 0; }

start_xvfb 1600x1000
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
server_logs+=("$work/openbox.log")
wait_for 10 "openbox to manage the screen" eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(wait_window 'Quorvane$' 30)
shot() {
  if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then mkdir -p "$QV_E2E_SHOT_DIR"; import -window root "$QV_E2E_SHOT_DIR/$1.png"; fi
}
# The frame's extents (left, right, top, bottom), which openbox sets once
# it manages the window, as $left $right $top $bottom.
has_extents() {
  read -r left right top bottom <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')"
  [ -n "$bottom" ]
}
client() { xwininfo -id "$win" | sed -n 's/^ *\(Absolute upper-left X\|Absolute upper-left Y\|Width\|Height\): *//p' | xargs; }
wait_for 5 "openbox to frame the window" has_extents
shot wm_placed

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if grep -q 'specified location' <<<"$hints"; then fail "the frame asks for a position: $hints"; fi
[ "$top" -gt 0 ] || fail "openbox gave the window no title bar"
read -r cx cy cw ch <<<"$(client)"
echo "client ${cw}x${ch} at $cx,$cy; title bar from y=$((cy - top))"
[ $((cy - top)) -ge 0 ] && [ $((cx - left)) -ge 0 ] || fail "title bar at $((cx - left)),$((cy - top)): off the screen"

# Drag the title bar by (150, 100), paced as a hand would.
xdotool mousemove $((cx + 100)) $((cy - top / 2)) sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((cx + 175)) $((cy - top / 2 + 50)) sleep 0.2 mousemove $((cx + 250)) $((cy - top / 2 + 100)) \
  sleep 0.2 mouseup 1
moved() { read -r mx my _ _ <<<"$(client)"; seen="at $mx,$my"; [ $((mx - cx)) -ge 140 ] && [ $((my - cy)) -ge 90 ]; }
wait_for 5 "the window at $cx,$cy to move by about 150,100" moved
echo "after dragging the title bar: $mx,$my"
[ $((mx - cx)) -ge 140 ] && [ $((mx - cx)) -le 160 ] && [ $((my - cy)) -ge 90 ] && [ $((my - cy)) -le 110 ] ||
  fail "dragging the title bar by 150,100 moved the window from $cx,$cy to $mx,$my"
shot wm_moved

# openbox's default title layout ends with the close button at the right
# (the pause lets it see the pointer over the button, as a hand would).
xdotool mousemove $((mx + cw - 8)) $((my - top / 2)) sleep 0.3 click 1
deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 5) ))
while kill -0 "$program_pid" 2>/dev/null && (( ${EPOCHREALTIME/./} < deadline )); do sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then shot wm_close_failed; fail "the close button did not close the window"; fi
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
echo "PASS"
