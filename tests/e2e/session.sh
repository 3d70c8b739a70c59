# Sourced by the end-to-end scripts: a scratch directory and a list of
# background processes, both cleaned up on exit.

# Every deadline below is a number of seconds on an idle machine, multiplied
# by QUORVANE_TEST_TIME_SCALE (1 unless the test command sets it higher on a
# busy or small machine). Waits are for conditions; the deadline only says
# when to give up.
time_scale=${QUORVANE_TEST_TIME_SCALE:-1}
# Prints N seconds times the time scale, as whole microseconds.
scaled_us() { awk -v s="$1" -v f="$time_scale" 'BEGIN { printf "%d\n", s * f * 1000000 }'; }
# Prints N seconds times the time scale, as seconds (for timeout(1) and the like).
scaled() { awk -v s="$1" -v f="$time_scale" 'BEGIN { printf "%.1f\n", s * f }'; }
# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; when
# SECONDS (scaled) pass first, the test fails saying it was waiting for WHAT,
# and what it saw last where COMMAND left that in $seen.
seen=""
wait_for() {
  local seconds what deadline
  seconds=$(scaled "$1"); what=$2
  deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us "$1") ))
  shift 2
  seen=""
  until "$@"; do
    if (( ${EPOCHREALTIME/./} > deadline )); then
      fail "gave up after $seconds s waiting for $what${seen:+ (last: $seen)}"
    fi
    sleep 0.05
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of its own on the first free display number, with a
# screen of the given size (e.g. 1280x720); its name goes to $xvfb_display.
# Further arguments go to Xvfb (-noreset keeps root properties such as
# xrdb's resources when the last client disconnects).
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp "${@:2}" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 10 "Xvfb to take a display (its log: $work/xvfb.log)" test -s "$work/display"
  exec 3>&-
  xvfb_display=":$(head -n1 "$work/display")"
}

# A user's session for the program: an X server of its own with a screen of
# the given size, the program's home in $work/home and $work/files for its
# files. With "hold", one client stays connected throughout: Xvfb resets
# when its last client leaves and refuses the connections that come meanwhile,
# which scripts starting the program more than once would run into.
start_user_session() {
  start_xvfb "$1"
  export DISPLAY=$xvfb_display
  if [ "${2:-}" = hold ]; then
    xprop -root -spy >/dev/null 2>&1 &
    pids+=($!)
  fi
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CONFIG_HOME
  export HOME="$work/home"
  mkdir -p "$HOME" "$work/files"
}
# Ends the test as failed, with the end of what the program printed (each
# $work/program*.log) and of any server's log a script names in $server_logs.
# Called inside $(...), it says so on standard error and ends the script too.
# With QV_E2E_KEEP set to a folder name, the scratch directory is copied there.
server_logs=()
fail() {
  local to=1
  [ "$BASHPID" = "$$" ] || to=2
  {
    echo "FAIL: $*"
    local log
    for log in "$work"/program*.log "${server_logs[@]}"; do
      [ -s "$log" ] || continue
      echo "--- end of $(basename "$log"):"
      tail -n 40 "$log"
    done
  } >&"$to"
  [ -z "${QV_E2E_KEEP:-}" ] || cp -r "$work" "$QV_E2E_KEEP"
  [ "$to" = 1 ] || kill -TERM "$$"
  exit 1
}
# Waits until a window whose name matches the pattern exists and prints it.
window() { timeout "$(scaled 20)" xdotool search --sync --onlyvisible --name "$1" | head -n1; }
# The same, failing the test when none shows in time (SECONDS, 20 unless given).
wait_window() {
  local win
  win=$(timeout "$(scaled "${2:-20}")" xdotool search --sync --onlyvisible --name "$1" | head -n1) || true
  [ -n "$win" ] || fail "gave up after $(scaled "${2:-20}") s waiting for a window named '$1'"
  echo "$win"
}
# Time for something that must not happen (a process ending, a window
# marked, a pane changing) to show where there is nothing to wait for; the
# check after it can only pass more easily on a slow machine, never fail.
grace() { sleep "$(scaled 0.5)"; }
# wait_gone SECONDS WHAT PID: waits for process PID to end.
wait_gone() { wait_for "$1" "$2" eval "! kill -0 $3 2>/dev/null"; }
# The program's message box, where one is up.
box() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
# Keys typed into the window $main, then Ctrl+O: once the Open dialog is up,
# the keys before it have been handled, and none of them raised a box (it
# would hold the keyboard).
keys_then_settle() {
  keys "$main" "$@" ctrl+o
  local dialog
  dialog=$(window '^열기$') || true
  [ -n "$dialog" ] || fail "no Open dialog after '$*': a box? $(box)"
  xdotool windowfocus --sync "$dialog" key Escape
  wait_for 10 "the Open dialog to close" eval '[ -z "$(xdotool search --onlyvisible --name "^열기\$" 2>/dev/null)" ]'
}
# Focuses window $1 and types the keys that follow.
keys() { xdotool windowfocus --sync "$1"; shift; xdotool key --delay 60 "$@"; }

# A capture of the whole screen as $work/NAME.png, kept in $QV_E2E_SHOT_DIR
# too, where that is set, with $shot_prefix before its name.
shot_prefix=""
shot() {
  import -window root "$work/$1.png"
  if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then mkdir -p "$QV_E2E_SHOT_DIR"; cp "$work/$1.png" "$QV_E2E_SHOT_DIR/$shot_prefix$1.png"; fi
}
# The view's origin in capture NAME.
origin() { python3 "$(dirname "${BASH_SOURCE[0]}")/view_origin.py" "$work/$1.png"; }
# origin_until NAME WHAT CONDITION [SECONDS]: captures NAME until the view's
# origin, as $ox $oy, meets CONDITION (a bash arithmetic expression, e.g.
# 'ox > 20 && oy < 40') in two captures running with the same origin, and
# leaves it in $ox $oy; fails after SECONDS (20 unless given) saying it
# waited for WHAT and what it saw last.
origin_until() {
  local name=$1 what=$2 condition=$3 seconds=${4:-20} last="" now deadline
  deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us "$seconds") ))
  while :; do
    shot "$name"
    now=$(origin "$name" 2>/dev/null || true)
    if [ -n "$now" ]; then
      read -r ox oy <<<"$now"
      if (( $condition )) && [ "$now" = "$last" ]; then return 0; fi
    fi
    last=$now
    (( ${EPOCHREALTIME/./} <= deadline )) ||
      fail "gave up after $(scaled "$seconds") s waiting for $what (view at '${now:-none}')"
    sleep 0.1
  done
}
# settled_origin NAME [SECONDS]: the origin once two captures running agree
# (any origin), printed and left in $ox $oy; 20 s unless given.
settled_origin() { origin_until "$1" "the view to settle in capture $1" 1 "${2:-20}"; echo "$ox $oy"; }
# Drags with the left button from (x1, y1) to (x2, y2), screen coordinates,
# in small steps with the button down: drag X1 Y1 X2 Y2 [SHOT [CHECK]], with
# SHOT captured (see shot) before the button is released; with CHECK (a
# command), captured again until CHECK succeeds (5 s, scaled). The pauses
# pace the gesture as a hand would (the toolkit tells a drag from a click
# by the motion between press and release); they wait for nothing.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4
  xdotool mousemove "$x1" "$y1"
  sleep 0.2
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
    sleep 0.05
  done
  sleep 0.3
  if [ -n "${6:-}" ]; then
    wait_for 5 "$6 in capture $5 while dragging" eval "shot '$5' && $6"
  elif [ -n "${5:-}" ]; then
    shot "$5"
  fi
  xdotool mouseup 1
}
