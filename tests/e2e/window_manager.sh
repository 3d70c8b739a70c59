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
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorvane$' | head -n1) || true
[ -n "$win" ] || fail "no main window"
shot() {
  if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then mkdir -p "$QV_E2E_SHOT_DIR"; import -window root "$QV_E2E_SHOT_DIR/$1.png"; fi
}
# The frame's extents (left, right, top, bottom) once openbox has set them.
extents() {
  for _ in $(seq 50); do
    local e
    e=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$e" ] && { echo "$e"; return; }
    sleep 0.1
  done
}
client() { xwininfo -id "$win" | sed -n 's/^ *\(Absolute upper-left X\|Absolute upper-left Y\|Width\|Height\): *//p' | xargs; }
sleep 1
shot wm_placed

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if grep -q 'specified location' <<<"$hints"; then fail "the frame asks for a position: $hints"; fi
read -r left _ top _ <<<"$(extents)"
[ -n "$top" ] && [ "$top" -gt 0 ] || fail "openbox gave the window no title bar"
read -r cx cy cw ch <<<"$(client)"
echo "client ${cw}x${ch} at $cx,$cy; title bar from y=$((cy - top))"
[ $((cy - top)) -ge 0 ] && [ $((cx - left)) -ge 0 ] || fail "title bar at $((cx - left)),$((cy - top)): off the screen"

# Drag the title bar by (150, 100).
xdotool mousemove $((cx + 100)) $((cy - top / 2)) sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((cx + 175)) $((cy - top / 2 + 50)) sleep 0.2 mousemove $((cx + 250)) $((cy - top / 2 + 100)) \
  sleep 0.2 mouseup 1
sleep 0.5
read -r mx my _ _ <<<"$(client)"
echo "after dragging the title bar: $mx,$my"
[ $((mx - cx)) -ge 140 ] && [ $((mx - cx)) -le 160 ] && [ $((my - cy)) -ge 90 ] && [ $((my - cy)) -le 110 ] ||
  fail "dragging the title bar by 150,100 moved the window from $cx,$cy to $mx,$my"
shot wm_moved

# openbox's default title layout ends with the close button at the right.
xdotool mousemove $((mx + cw - 8)) $((my - top / 2)) sleep 0.3 click 1
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then shot wm_close_failed; fail "the close button did not close the window"; fi
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
echo "PASS"
