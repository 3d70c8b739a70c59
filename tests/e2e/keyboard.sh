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

# The floating toolbar never takes the keyboard. Each row floats the bar by
# dragging its gripper out, then clicks one of its buttons, moves it by its
# title, hides and shows it from the View menu or docks it with a
# double-click on its title, all with the mouse; the window is focused once
# at the start as above. Under a window manager the frame is still the
# active window afterwards, and g and Ctrl+O still work.
bar_rows=("drag out" "drag out, click New" "drag out, move by title" "drag out, View hides and shows"
  "drag out, double-click title")
bar_window() { xdotool search --onlyvisible --name '^도구 모음$' 2>/dev/null | head -n1; }
bar_floats() { [ -n "$(bar_window)" ]; }
bar_docked() { [ -z "$(bar_window)" ]; }
bar_moved_from() { [ "$(geometry_of "$(bar_window)" | cut -d' ' -f1-2)" != "$1" ]; }
# "x y w h" of a window's client area on the screen (xdotool's own geometry
# is off by the decoration under a window manager).
geometry_of() {
  xwininfo -id "$1" | sed -n 's/^ *\(Absolute upper-left X\|Absolute upper-left Y\|Width\|Height\): *//p' | xargs
}
active_is_frame() { [[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" == *Quorvane ]]; }
bar_step() {
  local main=$1 step=$2 wx wy fx fy fw fh ox oy
  read -r wx wy _ _ <<<"$(geometry_of "$main")"
  [ "$step" = "drag out" ] || read -r fx fy fw fh <<<"$(geometry_of "$(bar_window)")"
  case $step in
    "drag out")
      # The gripper is the docked bar's leading end, just above the view.
      read -r ox oy <<<"$(settled_origin bar_docked 20)"
      drag $((ox + 4)) $((oy - 14)) $((ox + 600)) $((oy + 300))
      wait_for 10 "the toolbar to float" bar_floats ;;
    "click New")
      # The first button, below the caption at the bar's left end.
      xdotool mousemove $((fx + 13)) $((fy + fh - 13)) click 1 ;;
    "move by title")
      drag $((fx + 40)) $((fy + 6)) $((fx + 240)) $((fy + 106))
      wait_for 5 "the toolbar to move" bar_moved_from "$fx $fy" ;;
    "View hides and shows")
      view_menu_toolbar "$wx" "$wy"
      wait_for 5 "the toolbar to hide" bar_docked
      view_menu_toolbar "$wx" "$wy"
      wait_for 5 "the toolbar to show again" bar_floats ;;
    "double-click title")
      xdotool mousemove $((fx + 40)) $((fy + 6)) click --repeat 2 --delay 80 1
      wait_for 5 "the toolbar to dock" bar_docked ;;
  esac
}
# The program's visible windows; a pop-up menu that opens is one more.
windows_shown() { xdotool search --onlyvisible --pid "$bar_pid" --name '' 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_shown)" -gt "$1" ]; }
# Clicks the View menu's toolbar item.
view_menu_toolbar() {
  local before
  before=$(windows_shown)
  xdotool mousemove $(($1 + 133)) $(($2 + 11)) click 1
  wait_for 5 "the View menu to open" more_windows_than "$before"
  xdotool mousemove $(($1 + 160)) $(($2 + 34)) click 1
}

run_bar_row() {
  local wm=$1 row=$2
  QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  bar_pid=$pid
  local main
  main=$(window 'Quorvane$')
  [ -n "$main" ] || fail "no main window"
  xdotool windowfocus --sync "$main"
  local step
  IFS=, read -ra steps <<<"$row"
  for step in "${steps[@]}"; do bar_step "$main" "${step# }"; done
  local active=-
  if [ "$wm" = openbox ]; then
    active=$(xdotool getactivewindow getwindowname 2>/dev/null || echo none)
    [[ "$active" == *Quorvane ]] || { echo "FAIL ($wm, $row): the active window is '$active'"; failed=1; }
  fi
  local g=no open=no
  xdotool key g
  animating && g=yes
  xdotool key ctrl+o
  [ -n "$(appears '^열기$' 5)" ] && open=yes
  printf '| %-10s | %-26s | %-3s | %-3s |\n' "$wm" "toolbar: $row" "$g" "$open"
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
  for row in "${bar_rows[@]}"; do
    run_bar_row "$wm" "$row"
  done
done
[ "$failed" = 0 ] || { echo "FAIL: the keyboard did not come back after every sequence"; exit 1; }
echo "PASS"
