#!/usr/bin/env bash
# The real program's first window on scaled X11 screens, by Qt's scale
# factor and by Xft.dpi as desktops set it: the view's client area holds the
# whole scene in device pixels (1203 x 553) and the window fits the screen;
# the caption grows with the scale. The window's _NET_WM_ICON carries every
# image of the application icon. Then invalid, tiny and huge factors on a
# screen smaller than the scene: the program runs, its window stays inside
# the screen and it closes normally. Prints a table of what it measured;
# with QV_E2E_SHOT_DIR set, the captures are kept there.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"

# -noreset keeps xrdb's resources while no client is connected.
start_xvfb 3840x2160 -noreset
big=$xvfb_display
start_xvfb 1280x720 -noreset
small=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR

# run DISPLAY NAME [factor=F | dpi=D]: starts the program, leaves its window
# in $win and a capture of it in $work/NAME.png, taken once the program has
# presented its first frame and, on the big screen, two captures running
# show the same view (the small screen may show none).
run() {
  export DISPLAY=$1
  local name=$2 setting=$3
  xrdb -remove 2>/dev/null || true
  unset QT_SCALE_FACTOR
  case $setting in
    factor=*) export QT_SCALE_FACTOR=${setting#factor=} ;;
    dpi=*) echo "Xft.dpi: ${setting#dpi=}" | xrdb -merge ;;
  esac
  QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  win=$(wait_window 'Quorvane$' 30)
  wait_for 20 "$name: the program's first frame" grep -q "first frame presented" "$work/program.log"
  if [ "$1" = "$big" ]; then
    last_extent=""
    wait_for 10 "$name: the same view in two captures running" view_settled "$name"
  else
    import -window "$win" "$work/$name.png"
  fi
  if [ -n "${QV_E2E_SHOT_DIR:-}" ]; then
    mkdir -p "$QV_E2E_SHOT_DIR"
    import -window root "$QV_E2E_SHOT_DIR/$name.png"
  fi
}
# Closes the program with SIGTERM, as a session ending does; it must exit 0.
stop() {
  kill -TERM "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status after SIGTERM"
}
geometry() { xwininfo -id "$1" | sed -n 's/^ *\(Width\|Height\): *//p' | xargs; }
view_settled() {
  import -window "$win" "$work/$1.png"
  seen=$(python3 "$here/view_extent.py" "$work/$1.png" 2>&1) || { last_extent=""; return 1; }
  [ "$seen" = "$last_extent" ] && return 0
  last_extent=$seen
  return 1
}

printf '%-22s %-12s %-14s %-12s %s\n' "screen" "window" "view client" "scene" "caption px"
caption1=0
for setting in factor=1 factor=1.25 factor=1.5 factor=2 factor=3 dpi=144 dpi=192; do
  name="scale_${setting/=/_}"
  run "$big" "$name" "$setting"
  read -r ww wh <<<"$(geometry "$win")"
  read -r _ _ vw vh caption <<<"$(python3 "$here/view_extent.py" "$work/$name.png")" || fail "$name: no view"
  printf '%-22s %-12s %-14s %-12s %s\n' "3840x2160 $setting" "${ww}x${wh}" "${vw}x${vh}" "1203x553" "$caption"
  [ "$vw" -ge 1203 ] && [ "$vh" -ge 553 ] || fail "$setting: view client ${vw}x${vh} does not hold the scene"
  [ "$vw" -lt 1300 ] && [ "$vh" -lt 650 ] || fail "$setting: view client ${vw}x${vh} far larger than the scene"
  [ "$ww" -le 3840 ] && [ "$wh" -le 2160 ] || fail "$setting: window ${ww}x${wh} larger than the screen"
  if [ "$setting" = factor=1 ]; then
    caption1=$caption
    icons=$(xprop -id "$win" -notype -len 100000000 _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
    for side in 16 24 32 48 256; do
      grep -q "Icon ($side x $side)" <<<"$icons" || fail "_NET_WM_ICON lacks the ${side}x${side} image: $icons"
    done
  fi
  if [ "$setting" = factor=2 ] || [ "$setting" = dpi=192 ]; then
    # Twice the resolution, about twice the caption's height.
    [ $((caption * 10)) -ge $((caption1 * 17)) ] && [ $((caption * 10)) -le $((caption1 * 23)) ] ||
      fail "$setting: caption $caption pixels high against $caption1 at scale 1"
  fi
  stop "$setting"
done

# A screen smaller than the scene at scale 2, and factors Qt would
# take as they are.
for setting in factor=2 factor=0 factor=0.1 factor=-1 factor=100; do
  name="small_${setting/=/_}"
  run "$small" "$name" "$setting"
  read -r ww wh <<<"$(geometry "$win")"
  printf '%-22s %-12s\n' "1280x720 $setting" "${ww}x${wh}"
  [ "$ww" -le 1280 ] && [ "$wh" -le 720 ] || fail "$setting: window ${ww}x${wh} larger than the 1280x720 screen"
  stop "$setting"
done
echo "PASS"
