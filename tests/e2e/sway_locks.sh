#!/usr/bin/env bash
# The lock indicators on sway: Caps Lock set before the program starts is
# shown; Caps Lock and Num Lock typed into the program are; and both typed
# while another program (weston-terminal) has the keyboard show once the
# program has it back. With QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 1280x720
export DISPLAY=$sway_display
shot_prefix=sway_
# Caps Lock on before the program starts (start_sway waited for sway to
# take input).
xdotool key Caps_Lock
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pids+=($!)
wait_sway_window 'Quorvane$'
expect_lock_panes before_start "on off"

# Typed into the program.
xdotool key Caps_Lock
xdotool key Num_Lock
expect_lock_panes typed "off on"

# Typed while another program has the keyboard, then ours again.
command -v weston-terminal >/dev/null || fail "weston-terminal is missing (scripts/install-deps.sh installs weston)"
as_sway_user weston-terminal >"$work/terminal.log" 2>&1 &
pids+=($!)
server_logs+=("$work/terminal.log")
wait_sway_window '^Wayland Terminal$'
tx=$wx ty=$wy tw=$ww th=$wh
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
wait_for 5 "the terminal to have the keyboard" eval '[ "$(sway_focused "^Wayland Terminal\$")" = true ]'
# Sway takes the keys and the click from the X display in order: the keys
# reach the terminal before the click gives our window the keyboard.
xdotool key Caps_Lock
xdotool key Num_Lock
read -r wx wy ww wh <<<"$(sway_rect 'Quorvane$')"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 1
expect_lock_panes elsewhere "on off"
echo PASS
