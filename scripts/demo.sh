#!/usr/bin/env bash
# Runs the real program without a display of your own: under Xvfb, types g,
# and writes a screenshot and a short animated GIF of the running program.
#   scripts/demo.sh [output folder] [program]
# The folder defaults to ./demo; the program to ./build/quorvane, which is
# built first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-demo}
program=${2:-./build/quorvane}
seconds=${DEMO_SECONDS:-3}

if [ ! -x "$program" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --target quorvane -j"$(nproc)"
  program=./build/quorvane
fi
mkdir -p "$out"
# A scratch folder and an X server of its own, both gone on exit.
source tests/e2e/session.sh
start_xvfb 1400x800
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Settings of the demo run stay out of your own.
export XDG_CONFIG_HOME="$work/config"

"$program" >"$work/program.log" 2>&1 &
pids+=($!)
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorvane' | head -n1) || true
if [ -z "$win" ]; then
  echo "demo: the program showed no window:" >&2
  cat "$work/program.log" >&2
  exit 1
fi
# Xvfb has no window manager: give the window a size and the focus by hand.
xdotool windowsize --sync "$win" 1300 700 2>/dev/null || true
sleep 0.5
xdotool windowfocus --sync "$win"
xdotool key --window "$win" g
sleep 0.5

import -window "$win" "$out/quorvane.png"
frames=$((seconds * 10))
for i in $(seq -w 1 "$frames"); do
  import -window "$win" "$work/frame-$i.png"
  sleep 0.1
done
convert -delay 10 -loop 0 "$work"/frame-*.png -layers Optimize "$out/quorvane.gif"
echo "wrote $out/quorvane.png and $out/quorvane.gif ($seconds s)"
