#!/usr/bin/env bash
# The real program under Xvfb, from the keyboard only: after each of the
# sequences below (menus opened and closed with their keys, the menu bar
# selected with Alt or F10, a dialog opened and closed), `g` still starts
# the animation and Ctrl+O still opens the Open dialog. The window is
# focused once at the start; where the keys go afterwards is the program's
# doing. Prints one table row per sequence; runs without and, where openbox
# is installed, with a window manager.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CONFIG_HOME
export HOME="$work/home"
mkdir -p "$HOME"

failed=0
# Waits until a visible window whose name matches the pattern exists (10 s
# unless given, scaled) and prints it; prints nothing when none does.
appears() { timeout "$(scaled "${2:-10}")" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Whether the spokes' timer ticks: a report (one a second) counts its ticks.
ticked() { grep -qE ' 200=[1-9]' "$work/program.log"; }
animating() {
  local deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 5) ))
  until ticked; do (( ${EPOCHREALTIME/./} < deadline )) || return 1; sleep 0.1; done
}
# The keys of one sequence, 80 ms apart as typed by hand.
keys() { xdotool key --delay 80 "$@"; }
# Waits until window $1 has the keyboard focus (5 s, scaled): the program
# gives it to a dialog it opens and back to the main window when that
# closes; a key typed before then would go to no window of the program.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
has_focus() {
  local deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 5) ))
  until focused "$1"; do (( ${EPOCHREALTIME/./} < deadline )) || return 1; sleep 0.05; done
}

# One sequence per row: the keys, and the dialog (if any) to wait for and
# close with Escape before going on.
# F10, then the Help title's and its item's access keys, opens the About box.
sequences=("alt+f Escape|" "alt+f n|" "alt+h a|Quorvane 정보" "alt|" "F10|" "F10 h a|Quorvane 정보" "ctrl+o|열기")

run_row() {
  local wm=$1 seq=$2 dialog=$3
  QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  local main box
  main=$(wait_window 'Quorvane$')
  xdotool windowfocus --sync "$main"
  # shellcheck disable=SC2086
  keys $seq
  if [ -n "$dialog" ]; then
    box=$(appears "^$dialog\$") || true
    if [ -z "$box" ]; then
      echo "FAIL ($wm, $seq): no dialog $dialog"; failed=1
    else
      has_focus "$box" || { echo "FAIL ($wm, $seq): the dialog $dialog has no keyboard focus"; failed=1; }
      keys Escape
      has_focus "$main" || { echo "FAIL ($wm, $seq): the keyboard focus is not back on the main window"; failed=1; }
    fi
  fi
  local g=no open=no
  keys g
  animating && g=yes
  keys ctrl+o
  [ -n "$(appears '^열기$' 5)" ] && open=yes
  printf '| %-10s | %-26s | %-3s | %-3s |\n' "$wm" "$seq${dialog:+, then Escape}" "$g" "$open"
  [ "$g" = yes ] && [ "$open" = yes ] || failed=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

echo "| window manager | sequence | g animates | Ctrl+O opens Open |"
echo "|---|---|---|---|"
managers=(none)
command -v openbox >/dev/null && managers+=(openbox)
for wm in "${managers[@]}"; do
  start_xvfb 1600x1000
  export DISPLAY=$xvfb_display
  if [ "$wm" = openbox ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    server_logs+=("$work/openbox.log")
    wait_for 10 "openbox to manage the screen" eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
  fi
  for row in "${sequences[@]}"; do
    run_row "$wm" "${row%%|*}" "${row#*|}"
  done
done
[ "$failed" = 0 ] || { echo "FAIL: the keyboard did not come back after every sequence"; exit 1; }
echo "PASS"
