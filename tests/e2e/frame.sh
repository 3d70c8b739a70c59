#!/usr/bin/env bash
# The real program's main frame under Xvfb: caption, toolbar below the menu
# bar, status bar with the Caps Lock indicator following the key, the
# toolbar dragged by its gripper to the left side, floated, resized into two
# rows, and docked again by a double-click on its title. With
# QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"

start_xvfb 1600x1000
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
xset led named "Caps Lock" off 2>/dev/null || true

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorvane$' | head -n1)
[ -n "$win" ] || { echo "FAIL: no main window"; cat "$work/program.log"; exit 1; }
fail() { echo "FAIL: $*"; cat "$work/program.log"; exit 1; }

geometry() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | xargs; }
crop_differs() {
  convert "$work/$1.png" -crop "$3" +repage "$work/crop_a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/crop_b.png"
  [ "$(compare -metric AE "$work/crop_a.png" "$work/crop_b.png" null: 2>&1 || true)" != "0" ]
}

title=$(xdotool getwindowname "$win")
[ "$title" = "제목 없음 - Quorvane" ] || fail "caption is '$title'"
read -r wx wy ww wh <<<"$(geometry "$win")"

# Docked at the top: the view starts below the menu bar and the toolbar, at
# the window's left edge.
read -r ox0 oy0 <<<"$(settled_origin docked)"
[ "$ox0" -le 3 ] && [ "$oy0" -gt 40 ] || fail "view at ($ox0,$oy0) with the toolbar docked at the top"

# Caps Lock: the indicator panes at the right end of the status bar change
# with the key and return to what they were; what changes is the first of
# them, left of what Num Lock changes.
panes="220x18+$((wx + ww - 240))+$((wy + wh - 20))"
# The columns (first last) inside the panes where two captures differ.
changed_columns() {
  convert "$work/$1.png" -crop "$panes" +repage "$work/crop_a.png"
  convert "$work/$2.png" -crop "$panes" +repage "$work/crop_b.png"
  convert "$work/crop_a.png" "$work/crop_b.png" -compose difference -composite -threshold 0 -trim \
    -format '%X %w' info: | sed 's/+//g' | awk '{ print $1, $1 + $2 - 1 }'
}
xdotool windowfocus --sync "$win"
sleep 0.3
shot focused
xdotool key Caps_Lock
sleep 0.5
shot caps_on
crop_differs focused caps_on "$panes" || fail "the indicator panes did not change with Caps Lock"
xdotool key Caps_Lock
sleep 0.5
shot caps_off
crop_differs focused caps_off "$panes" && fail "the indicator panes did not return after Caps Lock"
xdotool key Num_Lock
sleep 0.5
shot num_toggled
xdotool key Num_Lock
crop_differs focused num_toggled "$panes" || fail "the indicator panes did not change with Num Lock"
read -r caps_first caps_last <<<"$(changed_columns focused caps_on)"
read -r num_first num_last <<<"$(changed_columns focused num_toggled)"
[ "$caps_last" -lt "$num_first" ] ||
  fail "Caps Lock changed columns $caps_first-$caps_last of the panes, not left of Num Lock's $num_first-$num_last"

# The gripper is the toolbar's leading end, just above the view.
gripper_y=$((wy + oy0 - 14))
drag $((wx + 4)) "$gripper_y" $((wx + 6)) $((wy + wh / 2))
read -r ox1 oy1 <<<"$(settled_origin left)"
[ "$ox1" -gt 20 ] && [ "$oy1" -lt "$oy0" ] || fail "view at ($ox1,$oy1) after dragging the toolbar to the left side"

# Dragged away from the edges by its gripper (now at its top), it floats.
drag $((wx + 12)) $((wy + oy1 + 4)) $((wx + 600)) $((wy + 400))
read -r ox2 oy2 <<<"$(settled_origin floating)"
[ "$ox2" -le 3 ] && [ "$oy2" -lt "$oy0" ] || fail "view at ($ox2,$oy2) with the toolbar floating"
float=$(xdotool search --onlyvisible --name '도구 모음' | head -n1)
[ -n "$float" ] || fail "no floating toolbar window"
read -r fx fy fw fh <<<"$(geometry "$float")"

# Its right edge dragged to a bit more than half its width: two rows.
drag $((fx + fw - 2)) $((fy + fh / 2)) $((fx + fw / 2 + 30)) $((fy + fh / 2))
sleep 0.5
shot two_rows
read -r gx gy gw gh <<<"$(geometry "$float")"
[ "$gw" -lt "$fw" ] && [ "$gh" -gt $((fh + 15)) ] || fail "floating toolbar ${fw}x${fh} became ${gw}x${gh}"

# A double-click on its title docks it again at its last place, the left.
xdotool mousemove $((gx + 20)) $((gy + 6))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
read -r ox3 oy3 <<<"$(settled_origin docked_again)"
[ "$ox3" = "$ox1" ] && [ "$oy3" = "$oy1" ] || fail "view at ($ox3,$oy3) after docking again, expected ($ox1,$oy1)"
kill -0 "$program_pid" || fail "the program ended"
echo PASS
