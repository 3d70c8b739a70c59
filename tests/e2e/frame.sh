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
win=$(wait_window 'Quorvane$' 30)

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
origin_until docked "the view below the toolbar docked at the top" 'ox <= 3 && oy > 40'
oy0=$oy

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
# panes_differ SHOT: captures SHOT; whether its panes differ from those in focused.
panes_differ() { shot "$1"; crop_differs focused "$1" "$panes"; }
xdotool windowfocus --sync "$win"
shot focused
xdotool key Caps_Lock
wait_for 5 "the indicator panes to change with Caps Lock" panes_differ caps_on
xdotool key Caps_Lock
wait_for 5 "the indicator panes to return after Caps Lock" eval '! panes_differ caps_off'
xdotool key Num_Lock
wait_for 5 "the indicator panes to change with Num Lock" panes_differ num_toggled
xdotool key Num_Lock
wait_for 5 "the indicator panes to return after Num Lock" eval '! panes_differ num_off'
read -r caps_first caps_last <<<"$(changed_columns focused caps_on)"
read -r num_first num_last <<<"$(changed_columns focused num_toggled)"
[ "$caps_last" -lt "$num_first" ] ||
  fail "Caps Lock changed columns $caps_first-$caps_last of the panes, not left of Num Lock's $num_first-$num_last"

# The gripper is the toolbar's leading end, just above the view.
gripper_y=$((wy + oy0 - 14))
drag $((wx + 4)) "$gripper_y" $((wx + 6)) $((wy + wh / 2))
origin_until left "the view right of the toolbar dragged to the left side" "ox > 20 && oy < $oy0"
ox1=$ox oy1=$oy

# Dragged away from the edges by its gripper (now at its top), it floats.
drag $((wx + 12)) $((wy + oy1 + 4)) $((wx + 600)) $((wy + 400))
origin_until floating "the view at the window's left edge with the toolbar floating" "ox <= 3 && oy < $oy0"
float=$(wait_window '도구 모음' 10)
read -r fx fy fw fh <<<"$(geometry "$float")"

# Its right edge dragged to a bit more than half its width: two rows.
drag $((fx + fw - 2)) $((fy + fh / 2)) $((fx + fw / 2 + 30)) $((fy + fh / 2))
two_rows() {
  read -r gx gy gw gh <<<"$(geometry "$float")"
  [ "$gw" -lt "$fw" ] && [ "$gh" -gt $((fh + 15)) ]
}
wait_for 5 "the floating toolbar (${fw}x${fh}) to become narrower, in two rows" two_rows
shot two_rows

# A double-click on its title docks it again at its last place, the left.
# (The pause between moving and clicking paces the gesture.)
xdotool mousemove $((gx + 20)) $((gy + 6))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
origin_until docked_again "the view at ($ox1,$oy1) after docking again at the left" "ox == $ox1 && oy == $oy1"
kill -0 "$program_pid" || fail "the program ended"
echo PASS
