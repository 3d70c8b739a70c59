#!/usr/bin/env bash
# The seat losing its keyboard, its pointer, and both, while the program
# runs, and getting them back: sway attaches the keyboard or the pointer to
# a second seat, and takes it back when its configuration is read again; or
# it hands all devices to the second seat and back (the seat that takes the
# devices no seat names is swapped). The program's seat loses and regains
# those capabilities each time, and the program runs on throughout. While
# the keyboard is away the lock panes keep the compositor's last word (Caps
# Lock set before the start); once it is back they follow the compositor
# again (a Num Lock typed meanwhile, which only the compositor saw, shows as
# soon as a key is typed); after each loss the pointer and the keys work
# again: a click on the toolbar's About button opens the About box, Escape
# closes it. With QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 1280x720 "seat seat0 fallback true" "seat seat1 fallback false"
export DISPLAY=$sway_display
shot_prefix=sway_seat_
# The program's seat's capabilities (1 pointer, 2 keyboard, 4 touch).
seat0_caps() {
  sway_msg -t get_seats | python3 -c '
import json, sys
print(next(s["capabilities"] for s in json.load(sys.stdin) if s["name"] == "seat0"))'
}
# Waits until the program's seat has capabilities CAPS.
seat0_caps_are() { seen="capabilities $(seat0_caps)"; [ "$seen" = "capabilities $1" ]; }
seat0_has() { wait_for 3 "seat0 to have capabilities $1 $2" seat0_caps_are "$1"; }
input_of() {
  sway_msg -t get_inputs | python3 -c '
import json, sys
print(next(i["identifier"] for i in json.load(sys.stdin) if i["type"] == sys.argv[1]))' "$1"
}
# The keyboard or the pointer to the second seat; all back to the first.
away() { sway_msg seat seat1 attach "$(input_of "$1")" >/dev/null; }
back() { sway_msg reload >/dev/null; }
# Every device to seat NAME.
devices_to() {
  local other=seat0
  [ "$1" = seat1 ] || other=seat1
  sway_msg seat "$other" fallback false >/dev/null
  sway_msg seat "$1" fallback true >/dev/null
}
# A click on the About button opens the About box, Escape closes it. The
# program learns of its seat's regained pointer a moment after the seat
# does, and a motion before that is not its: the pointer enters the window
# and goes to the button again, once a second, until a click there opens
# the box.
about_shown() { [ -n "$(sway_rect '정보$')" ]; }
about_opens() {
  xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
  sleep 0.2  # paces the motion: in, then to the button
  xdotool mousemove $((wx + 199)) $((oy0 - 19)) click 1
  local deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 1) ))
  until about_shown; do (( ${EPOCHREALTIME/./} < deadline )) || return 1; sleep 0.1; done
}
click_and_key_work() {
  wait_for 10 "$1: a click on the About button to open the About box" about_opens
  shot "about_$1"
  xdotool key Escape
  wait_for 3 "$1: Escape to close the About box" eval '! about_shown'
}
running() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"; }

# Caps Lock on before the program starts (start_sway waited for sway to
# take input).
xdotool key Caps_Lock
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
wait_sway_window 'Quorvane$'
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 1
origin_until start "the view in the main window" 'ox <= 3 && oy > 40'
ox0=$ox oy0=$oy
expect_lock_panes start "on off"

# The keyboard away: Num Lock typed reaches the other seat only.
away keyboard
seat0_has 5 "with the keyboard on the other seat"
xdotool key Num_Lock
grace
running "when its seat lost its keyboard"
expect_lock_panes keyboard_away "on off"

# The keyboard back: the compositor's word again, with that Num Lock.
back
seat0_has 7 "with the keyboard back"
running "when its seat got its keyboard back"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
xdotool key Caps_Lock
expect_lock_panes keyboard_back "off on"
click_and_key_work keyboard

# The pointer away, moved over the window, and back.
away pointer
seat0_has 6 "with the pointer on the other seat"
xdotool mousemove $((wx + ww / 3)) $((wy + wh / 3))
grace
running "when its seat lost its pointer"
back
seat0_has 7 "with the pointer back"
click_and_key_work pointer

# Both away, the pointer moved over the window, and back.
devices_to seat1
seat0_has 0 "with all devices on the other seat"
xdotool mousemove $((wx + ww / 3)) $((wy + wh / 3))
grace
running "when its seat lost its keyboard and pointer"
devices_to seat0
seat0_has 7 "with all devices back"
click_and_key_work both
running "at the end"
echo PASS
