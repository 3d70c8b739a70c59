#!/usr/bin/env bash
# The widget tests of what a window presents, run on a real window system:
# on X11 under Xvfb the pixels they read back are the X server's, what it
# shows; on Wayland under a headless weston they are those of the buffer
# last handed to the compositor.
#
#   presented_pixels.sh AFX_TESTS x11|wayland
set -euo pipefail
tests=$1
source "$(dirname "$0")/session.sh"
filter='--gtest_filter=FlushedFrames.*:PresentedPixels.*'
if [ "${2:-x11}" = wayland ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY
  weston --backend=headless-backend.so --socket=quorvane-pixels --width=1280 --height=720 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
  pids+=($!)
  server_logs+=("$work/weston.log")
  wait_for 10 "weston's socket" test -S "$XDG_RUNTIME_DIR/quorvane-pixels"
  export WAYLAND_DISPLAY=quorvane-pixels QT_QPA_PLATFORM=wayland
  # Qt's Wayland plugin leaves its protocol objects to the process exit,
  # some from code already unloaded there, which no suppression can name;
  # the same tests run offscreen with leak checking on.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
else
  start_xvfb 1280x720
  export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
fi
# A child window presents through a surface of its own on both; the frames
# are checked on that path too, then everything on Qt's backing store.
"$tests" '--gtest_filter=FlushedFrames.*'
QUORVANE_PRESENT=qt "$tests" "$filter"
