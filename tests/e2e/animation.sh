#!/usr/bin/env bash
# The real program under Xvfb: the scene is there before any key, stays
# still until "g" is typed, and moves afterwards.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# A server of its own, on the first free display number.
start_xvfb 1280x720
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
win=$(wait_window 'Quorvane$' 30)

# A capture of the window, whether two captures differ, and one pixel of a
# capture as "r,g,b".
shot() { import -window "$win" "$work/$1.png"; }
# Only the view's picture counts, not the bars around it: once the view is
# found, captures are compared within the scene's rectangle.
scene=""
differ() {
  if [ -n "$scene" ]; then
    convert "$work/$1.png" -crop "$scene" +repage "$work/$1.scene.png"
    convert "$work/$2.png" -crop "$scene" +repage "$work/$2.scene.png"
    [ "$(compare -metric AE "$work/$1.scene.png" "$work/$2.scene.png" null: 2>&1 || true)" != "0" ]
  else
    [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" != "0" ]
  fi
}
# Captures <name>, <pause> seconds apart, until it differs from capture
# <ref>, for <seconds> (scaled); fails when it never does.
changes_from() {
  local ref=$1 name=$2 seconds=$3 pause=$4 deadline
  deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us "$seconds") ))
  while (( ${EPOCHREALTIME/./} < deadline )); do
    sleep "$pause"
    shot "$name"
    if differ "$ref" "$name"; then return 0; fi
  done
  return 1
}
pixel_of() {
  convert "$work/$1.png" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# The upper band's left edge is black and its interior white between the
# stripes; the marker squares above the bands are green and yellow. The
# scene sits at fixed coordinates of the view's client area, which starts
# below the menu bar and the toolbar and inside the view's edge. Wait up to
# five seconds for the first frame to show them.
probes=("500 200 0,0,0" "575 200 255,255,255" "860 130 0,255,0" "860 430 255,255,0")
first_frame() {
  shot before1
  local origin probe got
  origin=$(python3 "$(dirname "$0")/view_origin.py" "$work/before1.png" 2>/dev/null) || { seen="no view"; return 1; }
  read -r ox oy <<<"$origin"
  for probe in "${probes[@]}"; do
    set -- $probe
    got=$(pixel_of before1 $((ox + $1)) $((oy + $2)))
    [ "$got" = "$3" ] || { seen="view pixel ($1,$2) is $got, expected $3"; return 1; }
  done
}
wait_for 5 "the first frame's scene" first_frame
# The frame's bars are above and beside the view, never over the scene.
[ "$oy" -gt 30 ] || fail "the view starts at y=$oy, where the menu bar and toolbar belong"
scene="1195x545+$((ox + 5))+$((oy + 5))"
grace
shot before2
if differ before1 before2; then fail "the picture changed before g was typed"; fi

# Real key events (XTEST) go to the focused window; without a window manager
# the window must be focused first.
xdotool windowfocus --sync "$win"
# g with Shift, Alt or Ctrl is not g: the picture stays still.
for chord in shift+g alt+g ctrl+g; do
  xdotool key "$chord"
  grace
  shot "still_$chord"
  if differ before1 "still_$chord"; then fail "the picture moved after $chord"; fi
done
xdotool key g
# The first frames after g may take a moment on a loaded machine: wait up to
# five seconds for the picture to change, then check that it keeps changing.
changes_from before1 after1 5 0.1 || fail "nothing moved after g"
# The picture repeats every 15 spoke ticks, so one later capture might match
# by chance; any of a few captures at odd intervals must differ.
changes_from after1 after2 2 0.07 || fail "the animation stopped"
kill -0 "$program_pid" || fail "the program ended"
echo PASS
