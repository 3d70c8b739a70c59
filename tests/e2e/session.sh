# Sourced by the end-to-end scripts: a scratch directory and a list of
# background processes, both cleaned up on exit.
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
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  xvfb_display=":$(head -n1 "$work/display")"
}

# A capture of the whole screen as $work/NAME.png, kept in $QV_E2E_SHOT_DIR
# too, where that is set, with $shot_prefix before its name.
shot_prefix=""
shot() {
  import -window root "$work/$1.png"
  if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then mkdir -p "$QV_E2E_SHOT_DIR"; cp "$work/$1.png" "$QV_E2E_SHOT_DIR/$shot_prefix$1.png"; fi
}
# The view's origin in capture NAME; and once it settles after a change of
# the bars, within TRIES captures (30 unless given).
origin() { python3 "$(dirname "${BASH_SOURCE[0]}")/view_origin.py" "$work/$1.png"; }
settled_origin() {
  local name=$1 tries=${2:-30} last="" now
  for _ in $(seq "$tries"); do
    sleep 0.2
    shot "$name"
    now=$(origin "$name" 2>/dev/null || true)
    if [ -n "$now" ] && [ "$now" = "$last" ]; then echo "$now"; return 0; fi
    last=$now
  done
  echo "$last"
}
# Drags with the left button from (x1, y1) to (x2, y2), screen coordinates,
# in small steps with the button down: drag X1 Y1 X2 Y2 [SHOT], with SHOT
# captured (see shot) before the button is released.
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
  [ -z "${5:-}" ] || shot "$5"
  xdotool mouseup 1
}
