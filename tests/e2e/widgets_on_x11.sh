#!/usr/bin/env bash
# The widget tests of what a window presents, run on X11 under Xvfb: there
# the pixels they read back are the X server's, what it shows.
set -euo pipefail
tests=$1
source "$(dirname "$0")/session.sh"
start_xvfb 1280x720
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$tests" --gtest_filter='FlushedFrames.*:PresentedPixels.*'
