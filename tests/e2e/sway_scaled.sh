#!/usr/bin/env bash
# The real program on a sway output of scale 2, its window left floating so
# that its first size is its own: the view's client area holds the whole
# scene in device pixels (1203 x 553), the scene is drawn one unit per
# device pixel with its colours exact. With QV_E2E_SHOT_DIR set, the
# capture is kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 2560x1440 "output X11-1 scale 2" 'for_window [title="Quorvane$"] floating enable'
export DISPLAY=$sway_display
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pids+=($!)
wait_sway_window 'Quorvane$'
vx=0 vy=0 vw=0 vh=0
scene_shown() {
  import -window root "$work/scaled.png"
  local extent
  extent=$(python3 "$here/view_extent.py" "$work/scaled.png" 2>/dev/null) || { seen="no view found"; return 1; }
  read -r vx vy vw vh _ <<<"$extent"
  seen=$(python3 "$here/scene_frame.py" "$work/scaled.png" "$vx" "$vy")
}
wait_for 10 "the whole scene at scale 2" scene_shown
if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then mkdir -p "$QV_E2E_SHOT_DIR"; cp "$work/scaled.png" "$QV_E2E_SHOT_DIR/sway_scale2.png"; fi
[ "$vw" -ge 1203 ] && [ "$vh" -ge 553 ] || fail "the view's client area is ${vw}x${vh} device pixels at scale 2"
echo "view client area ${vw}x${vh} device pixels at scale 2 (window $(sway_rect 'Quorvane$') logical)"
echo PASS
