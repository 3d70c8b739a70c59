#!/usr/bin/env bash
# The display check before Qt starts connects to the X server; the server
# must keep a client from then until the program's own connection is open.
# An X server whose last client goes away resets itself (Xvfb does, as a
# bare xinit session does), and the program's connection waits for it.
#
# Xvfb's audit trail (-audit 2) lists every connection and disconnection; no
# other client connects while the program starts (it is watched through its
# diagnostics line, not with xdotool), so the trail is the program's alone.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1280x720 -audit 2
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

QUORVANE_DIAGNOSTICS=1 "$program" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
for _ in $(seq 300); do
  grep -q "first frame presented" "$work/program.log" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
  sleep 0.1
done
grep -q "first frame presented" "$work/program.log" || fail "no first frame within 30 s"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM: $(cat "$work/program.log")"

# The trail as "+N pid" and "-N" lines, in order.
trail=$(sed -n -e 's/.*: client \([0-9]*\) connected from .*pid=\([0-9]*\).*/+\1 \2/p' \
  -e 's/.*: client \([0-9]*\) disconnected.*/-\1/p' "$work/xvfb.log")
[ -n "$trail" ] || fail "Xvfb wrote no audit trail: $(cat "$work/xvfb.log")"
connections=$(grep -c '^+' <<<"$trail")
[ "$connections" -ge 1 ] || fail "the program never connected"
# Until its last connection opens, the program keeps at least one open.
awk -v total="$connections" -v pid="$pid" '
  /^\+/ {
    ++live; ++seen
    if ($2 != pid) { print "FAIL: a client of pid " $2 " connected meanwhile"; bad = 1 }
  }
  /^-/ {
    --live
    if (live == 0 && seen < total) { print "FAIL: no client was left after connection " seen " of " total; bad = 1 }
  }
  END { exit bad }' <<<"$trail" || { echo "audit trail:"; echo "$trail"; exit 1; }
echo "ok: $connections connections, the server kept a client throughout the start"
