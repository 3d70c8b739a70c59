#!/usr/bin/env bash
# The real program under Xvfb: a file opened from the command line is
# replaced by another program the way most editors save (a new file renamed
# over it); Ctrl+S then asks before it empties the other program's file, and
# the default answer keeps its bytes. Saved again while nothing changed, the
# file is not touched at all.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

start_user_session 1280x800
# The message box: a window of the program titled as the program alone.
no_box() { [ -z "$(box)" ]; }

rep="$work/files/rep.txt"
printf 'opened by quorvane\n' >"$rep"
"$program" "$rep" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
main=$(window '^rep.txt - Quorvane$')
[ -n "$main" ] || fail "no main window for rep.txt"

# Nothing changed: Save writes nothing and asks nothing.
inode=$(stat -c %i "$rep")
keys_then_settle ctrl+s
no_box || fail "Save of the unchanged file asked a question"
[ "$(stat -c %i "$rep")" = "$inode" ] && [ "$(cat "$rep")" = "opened by quorvane" ] ||
  fail "Save of the unchanged file touched it"

# Another program saves by renaming a new file over it.
printf 'the other program wrote this\n' >"$work/files/.rep.txt.new"
mv "$work/files/.rep.txt.new" "$rep"
theirs=$(sha256sum <"$rep")

keys "$main" ctrl+s
wait_for 20 "Save over the replaced file to ask (file now $(wc -c <"$rep") bytes)" eval '[ -n "$(box)" ]'
question=$(box)
import -window root "$work/question.png" 2>/dev/null || true
keys "$question" Return  # the default answer: no
wait_for 10 "the question to close" no_box
[ "$(sha256sum <"$rep")" = "$theirs" ] || fail "the other program's bytes are gone: $(wc -c <"$rep") bytes left"
kill -0 "$program_pid" || fail "the program ended"
[ "${KEEP_SCREENSHOT:-}" ] && cp "$work/question.png" "$KEEP_SCREENSHOT"
echo PASS
