#!/usr/bin/env bash
# Instructions per paint of the animating program, counted by callgrind: a
# repeatable figure on a loaded machine, where CPU shares are not.
#
#   bench/paint_instructions.sh PROGRAM...
#
# Each program runs in an Xvfb of its own at SIZE (1920x1050), its window at
# the origin and sized to the screen, `g` typed, then SECONDS (20) of the
# animation. Only the paint paths are counted (the windowing layer's paint of
# the program and Qt's paint-and-flush), so start-up does not weigh in;
# paints are the calls of the view's OnDraw. Prints, per program, the
# instructions counted, the paints and their ratio.
# Needs Xvfb, xdotool and valgrind. Figures only.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM..." >&2; exit 2; }
for tool in Xvfb xdotool valgrind callgrind_annotate; do
  command -v "$tool" > /dev/null || { echo "paint_instructions: needs $tool" >&2; exit 2; }
done
size=${SIZE:-1920x1050}
seconds=${SECONDS_MEASURED:-20}
display=:${DISPLAY_NUMBER:-86}
scratch=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The sum of the calls made to functions whose name matches $2 in the
# callgrind output $1.
calls() {
  awk -v pat="$2" '
    /^c?fn=\([0-9]+\)/ {
      id = $1; sub(/^c?fn=/, "", id); rest = $0; sub(/^c?fn=\([0-9]+\) ?/, "", rest)
      if (rest != "") name[id] = rest
      callee = ($0 ~ /^cfn=/) ? name[id] : ""
      next
    }
    /^calls=/ && callee != "" { split($0, a, /[= ]/); if (callee ~ pat) n += a[2]; callee = "" }
    END { print n + 0 }' "$1"
}

printf "%-40s %15s %8s %12s\n" program instructions paints per_paint
for exe in "$@"; do
  out="$scratch/callgrind.out"
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp > /dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.2; done
  mkdir -p "$scratch/home"
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" DISPLAY=$display \
    valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='user::WindowWidget::paintPending*' --toggle-collect='user::WindowWidget::paintEvent*' \
    --toggle-collect='QWidgetRepaintManager::sync*' "$exe" > /dev/null 2> "$scratch/valgrind.log" &
  apid=$!
  win=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --pid "$apid" | head -n 1)
  DISPLAY=$display xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" "${size%x*}" "${size#*x}"
  sleep 3
  DISPLAY=$display xdotool windowfocus --sync "$win" key g
  sleep "$seconds"
  kill -INT "$apid"
  wait "$apid" || true
  kill "$xpid"
  wait "$xpid" 2> /dev/null || true
  xpid=
  total=$(callgrind_annotate "$out" 2> /dev/null | awk '/PROGRAM TOTALS/ { gsub(/,/, "", $1); print $1 }')
  paints=$(calls "$out" 'CQuorvaneView::OnDraw')
  printf "%-40s %15s %8s %12s\n" "$exe" "$total" "$paints" "$([ "$paints" -gt 0 ] && echo $((total / paints)) || echo -)"
done
