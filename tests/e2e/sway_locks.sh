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
# Caps Lock on before the program starts, once sway takes input.
sleep 1
xdotool key Caps_Lock
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -n "$(sway_rect 'Quorvane$')" ] && break; sleep 0.1; done
[ -n "$(sway_rect 'Quorvane$')" ] || fail "no main window on sway"
expect_lock_panes before_start "on off"

# Typed into the program.
xdotool key Caps_Lock
sleep 0.2
xdotool key Num_Lock
expect_lock_panes typed "off on"

# Typed while another program has the keyboard, then ours again.
command -v weston-terminal >/dev/null || fail "weston-terminal is missing (scripts/install-deps.sh installs weston)"
as_sway_user weston-terminal >"$work/terminal.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -n "$(sway_rect '^Wayland Terminal$')" ] && break; sleep 0.1; done
read -r tx ty tw th <<<"$(sway_rect '^Wayland Terminal$')"
[ -n "$tx" ] || fail "weston-terminal did not start: $(cat "$work/terminal.log")"
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
sleep 0.5
xdotool key Caps_Lock
sleep 0.2
xdotool key Num_Lock
sleep 0.3
read -r wx wy ww wh <<<"$(sway_rect 'Quorvane$')"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 1
expect_lock_panes elsewhere "on off"
echo PASS
