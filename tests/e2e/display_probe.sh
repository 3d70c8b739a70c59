#!/usr/bin/env bash
# The display check before Qt starts connects to the X server; the server
# must keep a client from then until the program's own connection is open.
# An X server whose last client goes away resets itself (Xvfb does, as a
# bare xinit session does), and the program's connection waits for it.
#
# Xvfb's audit trail (-audit 2) lists every connection and disconnection
# with the client's pid. The script itself connects no client while the
# program starts (it watches the program's diagnostics line, not the
# display), but a display number is reused as soon as it is free, and a
# client of another test that still holds it in DISPLAY may connect
# meanwhile: such clients are told apart by their pid and left out, and the
# program's own connections must overlap from the first until the last
# opens.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

start_xvfb 1280x720 -audit 2
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
first_frame() {
  kill -0 "$pid" 2>/dev/null || fail "the program ended before presenting a frame"
  grep -q "first frame presented" "$work/program.log"
}
wait_for 30 "the program's first frame" first_frame
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"

# The trail as "+N pid" and "-N" lines, in order.
trail=$(sed -n -e 's/.*: client \([0-9]*\) connected from .*pid=\([0-9]*\).*/+\1 \2/p' \
  -e 's/.*: client \([0-9]*\) disconnected.*/-\1/p' "$work/xvfb.log")
[ -n "$trail" ] || fail "Xvfb wrote no audit trail: $(cat "$work/xvfb.log")"
connections=$(awk -v pid="$pid" '/^\+/ && $2 == pid' <<<"$trail" | wc -l)
[ "$connections" -ge 1 ] || fail "the program never connected"
others=$(awk -v pid="$pid" '/^\+/ && $2 != pid { print $2 }' <<<"$trail" | sort -u | xargs)
# Until its last connection opens, the program keeps at least one open.
awk -v total="$connections" -v pid="$pid" '
  /^\+/ {
    owner[$1] = $2
    if ($2 != pid) next
    ++live; ++seen
  }
  /^-/ {
    n = "+" substr($1, 2)
    if (owner[n] != pid) next
    delete owner[n]
    --live
    if (live == 0 && seen < total) { print "FAIL: no connection of the program was left after its connection " seen " of " total; bad = 1 }
  }
  END { exit bad }' <<<"$trail" || { echo "audit trail:"; echo "$trail"; exit 1; }
echo "ok: $connections connections, the program kept one open throughout the start${others:+ (left out: clients of pids $others)}"
