#!/usr/bin/env bash
# The real program on sway, a compositor that shows its own background
# through any pixel that is not opaque: the scene's black, white, green and
# yellow arrive exact, the toolbar's enabled images are there, and after g
# every one of 24 captures is a whole frame while the picture moves; killed
# under it, the compositor takes it down with one line and status 1. With
# QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 1280x720
SECONDS=0
export DISPLAY=$sway_display
as_sway_user env QT_QPA_PLATFORM=wayland QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
shot_prefix=sway_

# The first whole frame within ten seconds of the start.
verdict="no view"
until [ "$SECONDS" -ge 10 ]; do
  sleep 0.1
  [ -n "$(sway_rect 'Quorvane$')" ] || continue
  shot start
  origin=$(python3 "$here/view_origin.py" "$work/start.png" 2>/dev/null) || continue
  read -r ox oy <<<"$origin"
  if verdict=$(python3 "$here/scene_frame.py" "$work/start.png" "$ox" "$oy"); then break; fi
done
python3 "$here/scene_frame.py" "$work/start.png" "$ox" "$oy" >/dev/null || fail "the scene on sway: $verdict"

# The toolbar's first button (New) lies just above the view's left end:
# its image's black outline is there, black (a see-through image shows the
# compositor's grey instead).
convert "$work/start.png" -crop "16x16+$((ox + 14))+$((oy - 27))" +repage -threshold 4% -negate \
  -format '%[fx:round(mean*w*h)]' info: >"$work/black"
[ "$(cat "$work/black")" -ge 20 ] || fail "the New button's image has $(cat "$work/black") black pixels"

# The keys go where the pointer is: on the view.
xdotool mousemove $((ox + 400)) $((oy + 350))
xdotool key g
digests=()
for i in $(seq 24); do
  sleep 0.043
  shot "frame$i"
  verdict=$(python3 "$here/scene_frame.py" "$work/frame$i.png" "$ox" "$oy") || fail "capture $i after g: $verdict"
  digests+=("$verdict")
done
distinct=$(printf '%s\n' "${digests[@]}" | sort -u | wc -l)
[ "$distinct" -ge 4 ] || fail "only $distinct different pictures in 24 captures after g"
kill -0 "$program_pid" || fail "the program ended"
grep "frames presented" "$work/program.log" | tail -n 2

# The compositor killed under it: one message saying so, status 1, no
# abort. (Qt's reading thread and its main thread may both notice and print
# the same line.)
sway_real_pid=$(basename "$SWAYSOCK" .sock)
kill "${sway_real_pid##*.}"
timeout 10 tail --pid="$program_pid" -f /dev/null || fail "the program outlived its compositor"
wait "$program_pid" && code=0 || code=$?
messages=$(grep -v "^quorvane diagnostics" "$work/program.log" | sort -u | wc -l)
[ "$code" = 1 ] && [ "$messages" = 1 ] || fail "with the compositor gone: status $code, $messages messages besides diagnostics"
echo PASS
