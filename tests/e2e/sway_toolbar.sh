#!/usr/bin/env bash
# The toolbar on sway, driven with the pointer: dragged out of its dock area
# it floats, with its images; dragged by its title the compositor moves it;
# dragged by its own gripper onto the middle of the frame it stays where it
# floats, onto the frame's left side it is outlined there and docks there;
# floated from there and double-clicked on its title it docks on the left
# again; dragged by its docked gripper to the top it docks there; the View
# menu hides and shows it; and closed by the compositor while floating it is
# hidden, the View menu's check mark following. With QV_E2E_SHOT_DIR set,
# the captures are kept there.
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
floating() { sway_rect '^도구 모음$'; }
# Waits up to three seconds for the floating bar to appear and settle (or,
# with "none", to go) and prints its rectangle.
wait_floating() {
  local r="" last=""
  for _ in $(seq 30); do
    r=$(floating)
    if [ "${1:-}" = none ]; then [ -z "$r" ] && return 0; else [ -n "$r" ] && [ "$r" = "$last" ] && { echo "$r"; return 0; }; fi
    last=$r
    sleep 0.15
  done
  return 1
}
double_click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click --repeat 2 --delay 80 1; }
# The View menu's toolbar item: opens the menu and clicks it, or with
# "look" only tells whether it is checked ("on"/"off") and closes the menu.
view_menu_toolbar() {
  xdotool mousemove $((wx + 133)) $((wy + 11)) click 1
  sleep 0.6
  shot menu
  local mark
  mark=$(convert "$work/menu.png" -crop "10x10+$((wx + 120))+$((wy + 29))" +repage -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:)
  if [ "$1" = look ]; then
    xdotool key Escape
    sleep 0.3
    [ "$mark" -ge 5 ] && echo on || echo off
  else
    xdotool mousemove $((wx + 160)) $((wy + 34)) click 1
  fi
}

# The keyboard stays the frame's whatever is done to the toolbar: keys typed
# on the display go where sway sends them (it gives every window it maps or
# that is clicked the keyboard, the floating bar too), and still Ctrl+O opens
# the Open dialog (closed again with Escape) and, the first time, g starts
# the animation. One row of the keyboard table per call.
keyboard_rows=("| compositor | after | g animates | Ctrl+O opens Open |" "|---|---|---|---|")
animating() { grep -qE ' 200=[1-9]' "$work/program.log"; }
open_dialog() { [ -n "$(sway_rect '^열기$')" ]; }
no_open_dialog() { [ -z "$(sway_rect '^열기$')" ]; }
keys_reach_frame() {
  local g=-
  if [ -z "${animation_started:-}" ]; then
    xdotool key g
    wait_for 5 "g to start the animation after: $1" animating
    g=yes
    animation_started=1
  fi
  xdotool key ctrl+o
  wait_for 5 "Ctrl+O to open the Open dialog after: $1" open_dialog
  xdotool key Escape
  wait_for 5 "Escape to close the Open dialog after: $1" no_open_dialog
  keyboard_rows+=("| sway | $1 | $g | yes |")
}

for _ in $(seq 100); do [ -n "$(sway_rect 'Quorvane$')" ] && break; sleep 0.1; done
read -r wx wy ww wh <<<"$(sway_rect 'Quorvane$')"
[ -n "$wx" ] || fail "no main window on sway"
read -r ox0 oy0 <<<"$(settled_origin docked 20)"
[ "$ox0" -le 3 ] && [ "$oy0" -gt 40 ] || fail "view at ($ox0,$oy0) with the toolbar docked at the top"

# Out of the dock area by its gripper: it floats, showing its images after
# a gripper of its own.
drag $((ox0 + 3)) $((oy0 - 19)) 600 400
read -r fx fy fw fh <<<"$(wait_floating)" || fail "dragging the gripper out did not float the toolbar"
shot floating
black=$(convert "$work/floating.png" -crop "16x16+$((fx + 14))+$((fy + 23))" +repage -threshold 4% -negate \
  -format '%[fx:round(mean*w*h)]' info:)
[ "$black" -ge 20 ] || fail "the floating toolbar's New image has $black black pixels"
# Floating it leaves the frame as it was, not marked as wanting attention.
sleep 0.5
[ "$(sway_urgent 'Quorvane$')" = false ] || fail "the frame is marked as wanting attention after the toolbar floated"
keys_reach_frame "toolbar dragged out"
# A click on its New button works and leaves the keys with the frame.
xdotool mousemove $((fx + 22)) $((fy + 31)) click 1
keys_reach_frame "New clicked on the floating toolbar"

# By its title, through the compositor.
drag $((fx + 40)) $((fy + 7)) $((fx + 340)) $((fy - 120))
sleep 0.5
read -r mx my _ _ <<<"$(floating)"
[ -n "$mx" ] && [ $((mx - fx)) -ge 200 ] || fail "floating toolbar at ($fx,$fy) moved to ($mx,$my)"
keys_reach_frame "toolbar moved by its title"

# By its own gripper (at its leading end, below the title) onto the middle
# of the frame: no side takes it, it floats on where it was.
drag $((mx + 4)) $((my + 30)) $((wx + ww / 2)) $((wy + wh / 2)) over_middle
read -r nx ny _ _ <<<"$(wait_floating)" || fail "dropped on the middle of the frame, the toolbar is gone"
[ "$nx $ny" = "$mx $my" ] || fail "dropped on the middle of the frame, the toolbar moved from ($mx,$my) to ($nx,$ny)"
# While it was dragged, no second copy of the bar followed the pointer:
# around the pointer the capture shows no more of the bar's yellow (its
# Open and About images) than the frame shows there once the drag is over.
shot after_middle
near="300x120+$((wx + ww / 2 - 40))+$((wy + wh / 2 - 50))"
yellow_in() {
  convert "$work/$1.png" -crop "$near" +repage -fx '(r>0.75&&g>0.75&&b<0.3)?1:0' -format '%[fx:round(mean*w*h)]' info:
}
[ "$(yellow_in over_middle)" -le "$(( $(yellow_in after_middle) + 3 ))" ] ||
  fail "a copy of the toolbar followed the pointer ($(yellow_in over_middle) yellow pixels where $(yellow_in after_middle) are)"

# By its own gripper onto the frame's left side: outlined there while the
# button is down (the view is white there otherwise), docked there on the
# drop, its New image at the head of the column.
drag $((mx + 4)) $((my + 30)) $((wx + 20)) $((wy + wh / 2)) over_left
at="$((wx + 12)),$((wy + 100))"
read -r blue red <<<"$(convert "$work/over_left.png" \
  -format "%[fx:round(255*p{$at}.b)] %[fx:round(255*p{$at}.r)]" info:)"
[ "$blue" -gt $((red + 20)) ] ||
  fail "no dock outline on the left while dragging the floating toolbar there (blue $blue, red $red)"
wait_floating none || fail "dropped on the frame's left side, the floating toolbar is still floating"
read -r ox2 oy2 <<<"$(settled_origin left 20)"
[ "$ox2" -gt 20 ] && [ "$oy2" -lt "$oy0" ] || fail "view at ($ox2,$oy2) after dropping the toolbar on the left side"
black=$(convert "$work/left.png" -crop "16x16+$((wx + 5))+$((oy2 + 12))" +repage -threshold 4% -negate \
  -format '%[fx:round(mean*w*h)]' info:)
[ "$black" -ge 20 ] || fail "the toolbar docked on the left shows no New image at its head ($black black pixels)"
[ "$(sway_rect 'Quorvane$')" = "$wx $wy $ww $wh" ] ||
  fail "the main window changed from ($wx $wy $ww $wh) to ($(sway_rect 'Quorvane$'))"

# Floated from there and double-clicked on its title: back on the left.
drag $((wx + 12)) $((oy2 + 4)) 600 400
read -r fx fy fw fh <<<"$(wait_floating)" || fail "dragging the left gripper out did not float the toolbar"
double_click $((fx + 40)) $((fy + 7))
wait_floating none || fail "a double-click on the title did not dock the toolbar"
read -r ox3 oy3 <<<"$(settled_origin left_again 20)"
[ "$ox3" = "$ox2" ] && [ "$oy3" = "$oy2" ] || fail "view at ($ox3,$oy3) after docking again, expected ($ox2,$oy2)"
keys_reach_frame "toolbar docked by a double-click on its title"

# By its docked gripper from the left to the top.
drag $((wx + 12)) $((oy2 + 4)) $((wx + ww / 2)) $((wy + 35))
read -r ox1 oy1 <<<"$(settled_origin top_again 20)"
[ -z "$(floating)" ] && [ "$ox1" = "$ox0" ] && [ "$oy1" = "$oy0" ] ||
  fail "view at ($ox1,$oy1) after dragging the toolbar to the top, expected ($ox0,$oy0)"

# The View menu hides it and shows it again at the top.
view_menu_toolbar click
read -r ox4 oy4 <<<"$(settled_origin hidden 20)"
[ "$ox4" -le 3 ] || fail "view at ($ox4,$oy4) with the toolbar hidden"
[ "$(view_menu_toolbar look)" = off ] || fail "the View menu's toolbar item is checked while it is hidden"
view_menu_toolbar click
read -r ox5 oy5 <<<"$(settled_origin shown 20)"
[ "$ox5" = "$ox0" ] && [ "$oy5" = "$oy0" ] || fail "view at ($ox5,$oy5) shown again, expected ($ox0,$oy0)"

# Floating and closed by the compositor: hidden, unchecked, still running.
drag $((ox0 + 3)) $((oy0 - 19)) 600 400
wait_floating >/dev/null || fail "the toolbar did not float again"
sway_msg '[title="^도구 모음$"] kill' >/dev/null
wait_floating none || fail "the compositor's close left the floating toolbar open"
sleep 0.3
kill -0 "$program_pid" || fail "the program ended when its floating toolbar was closed"
[ "$(view_menu_toolbar look)" = off ] || fail "the View menu's toolbar item is checked after the toolbar was closed"
view_menu_toolbar click
wait_floating >/dev/null || fail "the View menu did not show the closed toolbar again"
keys_reach_frame "floating toolbar shown again from the View menu"
printf '%s\n' "${keyboard_rows[@]}"
echo PASS
