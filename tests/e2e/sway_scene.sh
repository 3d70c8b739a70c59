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
export DISPLAY=$sway_display
as_sway_user env QT_QPA_PLATFORM=wayland QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
shot_prefix=sway_

# The first whole frame within ten seconds of the start.
first_frame() {
  [ -n "$(sway_rect 'Quorvane$')" ] || { seen="no window titled Quorvane in sway's tree"; return 1; }
  shot start
  local origin
  origin=$(python3 "$here/view_origin.py" "$work/start.png" 2>/dev/null) || { seen="no view in the capture"; return 1; }
  read -r ox oy <<<"$origin"
  seen=$(python3 "$here/scene_frame.py" "$work/start.png" "$ox" "$oy")
}
wait_for 10 "the scene's first whole frame on sway" first_frame

# The toolbar's first button (New) lies just above the view's left end:
# its image's black outline is there, black (a see-through image shows the
# compositor's grey instead).
convert "$work/start.png" -crop "16x16+$((ox + 14))+$((oy - 27))" +repage -threshold 4% -negate \
  -format '%[fx:round(mean*w*h)]' info: >"$work/black"
[ "$(cat "$work/black")" -ge 20 ] || fail "the New button's image has $(cat "$work/black") black pixels"

# The keys go where the pointer is: on the view.
xdotool mousemove $((ox + 400)) $((oy + 350))
xdotool key g
# Captures at moments 43 ms apart (the pause sets when each is taken), each a
# whole frame, until 24 are taken and 4 different pictures seen among them,
# which on a busy machine may take more than 24.
digests=()
distinct=0
capture() {
  local i=$((${#digests[@]} + 1)) verdict
  sleep 0.043
  shot "frame$i"
  verdict=$(python3 "$here/scene_frame.py" "$work/frame$i.png" "$ox" "$oy") || fail "capture $i after g: $verdict"
  digests+=("$verdict")
  distinct=$(printf '%s\n' "${digests[@]}" | sort -u | wc -l)
  seen="$distinct different pictures in ${#digests[@]} captures"
  [ "${#digests[@]}" -ge 24 ] && [ "$distinct" -ge 4 ]
}
wait_for 30 "4 different pictures after g" capture
kill -0 "$program_pid" || fail "the program ended"
grep "frames presented" "$work/program.log" | tail -n 2

# The compositor killed under it: one message saying so, status 1, no
# abort. (Qt's reading thread and its main thread may both notice and print
# the same line.)
sway_real_pid=$(basename "$SWAYSOCK" .sock)
kill "${sway_real_pid##*.}"
wait_gone 10 "the program to end with its compositor" "$program_pid"
wait "$program_pid" && code=0 || code=$?
messages=$(grep -v "^quorvane diagnostics" "$work/program.log" | sort -u | wc -l)
[ "$code" = 1 ] && [ "$messages" = 1 ] || fail "with the compositor gone: status $code, $messages messages besides diagnostics"
echo PASS
