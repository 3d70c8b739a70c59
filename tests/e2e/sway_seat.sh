#!/usr/bin/env bash
# The seat losing its keyboard and pointer while the program runs, and
# getting them back: sway hands all input devices to a second seat and back
# (the seat that takes devices no seat names is swapped), which takes the
# keyboard and pointer capabilities from the program's seat and gives them
# back. The program runs on throughout; while the keyboard is away the lock
# panes keep the compositor's last word (Caps Lock set before the start);
# once it is back they follow the compositor again (a Num Lock typed
# meanwhile, which only the compositor saw, shows as soon as a key is
# typed); and the pointer and the keys work again: a click on the toolbar's
# About button opens the About box, Escape closes it. With QV_E2E_SHOT_DIR
# set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 1280x720 "seat seat0 fallback true" "seat seat1 fallback false"
export DISPLAY=$sway_display
fail() { echo "FAIL: $*"; tail -n 20 "$work/program.log"; exit 1; }
shot_prefix=sway_seat_
# The program's seat's capabilities (1 pointer, 2 keyboard, 4 touch).
seat0_caps() {
  sway_msg -t get_seats | python3 -c '
import json, sys
print(next(s["capabilities"] for s in json.load(sys.stdin) if s["name"] == "seat0"))'
}
# Hands every device to seat NAME, and waits until the program's seat has
# capabilities CAPS.
devices_to() {
  local other=seat0
  [ "$1" = seat1 ] || other=seat1
  sway_msg seat "$other" fallback false >/dev/null
  sway_msg seat "$1" fallback true >/dev/null
  for _ in $(seq 30); do [ "$(seat0_caps)" = "$2" ] && return 0; sleep 0.1; done
  fail "seat0 has capabilities $(seat0_caps) with the devices on $1, expected $2"
}
running() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"; }

# Caps Lock on before the program starts, once sway takes input.
sleep 1
xdotool key Caps_Lock
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
for _ in $(seq 100); do [ -n "$(sway_rect 'Quorvane$')" ] && break; sleep 0.1; done
read -r wx wy ww wh <<<"$(sway_rect 'Quorvane$')"
[ -n "$wx" ] || fail "no main window on sway"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 1
read -r ox0 oy0 <<<"$(settled_origin start 20)"
expect_lock_panes start "on off"

# Keyboard and pointer away: the pointer moving over the window and Num Lock
# typed reach the other seat only.
devices_to seat1 0
xdotool mousemove $((wx + ww / 3)) $((wy + wh / 3))
sleep 0.2
xdotool key Num_Lock
sleep 0.5
running "when its seat lost its keyboard and pointer"
expect_lock_panes away "on off"

# Back: the compositor's word again, with the Num Lock typed meanwhile.
devices_to seat0 7
running "when its seat got its keyboard and pointer back"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
sleep 0.2
xdotool key Caps_Lock
expect_lock_panes back "off on"

# The pointer and the keys work again.
xdotool mousemove $((wx + 199)) $((oy0 - 19)) click 1
for _ in $(seq 30); do [ -n "$(sway_rect '정보$')" ] && break; sleep 0.1; done
[ -n "$(sway_rect '정보$')" ] || fail "a click on the About button opened no About box"
shot about
xdotool key Escape
for _ in $(seq 30); do [ -z "$(sway_rect '정보$')" ] && break; sleep 0.1; done
[ -z "$(sway_rect '정보$')" ] || fail "Escape did not close the About box"
running "after the About box"
echo PASS
