#!/usr/bin/env bash
# The real program under Xvfb with a file whose name is not UTF-8 (EUC-KR
# bytes, as older archives on Korean systems hold them): it opens from the
# command line, shows the name with those bytes escaped, Save leaves it as
# it is, and the next start opens it again from the recent-file list.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# The program starts twice: one client stays connected between the runs.
start_user_session 1280x800 hold

name=$'\xc7\xd1\xb1\xdb.txt'  # "한글.txt" in EUC-KR
shown='\\xc7ѱ\\xdb.txt'       # as a pattern: \xc7ѱ\xdb.txt
file="$work/files/$name"
printf 'kept' >"$file"

"$program" "$file" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
main=$(window "^$shown - Quorvane\$") || true
[ -n "$main" ] || fail "no window titled '\\xc7ѱ\\xdb.txt - Quorvane': $(xdotool search --name Quorvane getwindowname %@ 2>/dev/null)"
keys "$main" ctrl+s
sleep 0.5
[ "$(cat "$file")" = kept ] || fail "Save changed the file"
kill -TERM "$pid"
wait "$pid" || fail "the program exited with status $?"

# The next run, with no file: the list's first entry is that file.
"$program" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
main=$(window '^제목 없음 - Quorvane$') || true
[ -n "$main" ] || fail "no main window on the second start"
keys "$main" alt+f 1
for _ in $(seq 50); do
  [[ "$(xdotool getwindowname "$main")" == "\\xc7ѱ\\xdb.txt - Quorvane" ]] && break
  sleep 0.1
done
[[ "$(xdotool getwindowname "$main")" == "\\xc7ѱ\\xdb.txt - Quorvane" ]] ||
  fail "the recent entry opened '$(xdotool getwindowname "$main")'"
[ "$(ls "$work/files")" = "$name" ] || fail "other files appeared: $(ls "$work/files")"
echo PASS
