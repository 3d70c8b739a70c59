#!/usr/bin/env bash
# On sway: Save As over an existing file asks whether to replace it, and
# while that question is up the frame is not marked as wanting attention
# (closing the file dialog used to ask the compositor to activate the frame,
# which sway answers by marking it urgent).
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"
source "$here/sway_session.sh"

start_sway 1280x720
export DISPLAY=$sway_display
mkdir -p "$work/files"
echo "kept" >"$work/files/old.qv"
chmod 777 "$work/files"
chmod 666 "$work/files/old.qv"
as_sway_user env QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pids+=($!)
shows() { [ -n "$(sway_rect "$1")" ]; }
focused() {
  sway_msg -t get_tree | python3 -c '
import json, re, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
print(any(n.get("focused") and re.search(sys.argv[1], n.get("name") or "") for n in walk(json.load(sys.stdin))))
' "$1" | grep -q True
}
wait_for 20 "the main window" focused 'Quorvane$'
# Ctrl+S on the untitled document: Save As; the existing file's path; Enter.
xdotool key ctrl+s
wait_for 10 "the Save As dialog to have the keyboard" focused '^다른 이름으로 저장$'
xdotool type --delay 20 "$work/files/old.qv"
xdotool key Return
wait_for 10 "the replace question to have the keyboard" focused '^Quorvane$'
# The absence of a mark has no moment to wait for: a request sent as the
# file dialog closed has arrived within this time on an idle machine (on a
# busy one the check can only miss the fault, never fail without it).
sleep "$(scaled 0.5)"
[ "$(sway_urgent 'Quorvane$')" = false ] || fail "the frame is marked as wanting attention while the question is up"
# 아니요: the question goes, the same Save As dialog has the keyboard again,
# and the frame is still not marked.
xdotool key n
wait_for 10 "the Save As dialog to have the keyboard again after 아니요" focused '^다른 이름으로 저장$'
grace
[ "$(sway_urgent 'Quorvane$')" = false ] || fail "the frame is marked as wanting attention after 아니요"
echo PASS
