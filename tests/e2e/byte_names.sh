#!/usr/bin/env bash
# The real program under Xvfb with names the system allows but few programs
# meet: one that is not UTF-8 (EUC-KR bytes, as older archives on Korean
# systems hold them) opens from the command line, shows its bytes escaped,
# Save leaves it as it is, and the next start opens it again from the
# recent-file list; one of 255 bytes, the longest a name may be, is saved
# over with the user's word, and the question shows all of it; one with a
# line break shows it escaped in the title.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# The program starts more than once: one client stays connected between the runs.
start_user_session 1280x800 hold

# A message box: a window of the program titled as the program alone.
title_is() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }
size_is() { [ "$(stat -c %s "$1")" = "$2" ]; }
# Starts the program with the given arguments and waits for its window
# titled by the pattern.
start() {
  local pattern=$1
  shift
  "$program" "$@" >"$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
  main=$(window "$pattern") || true
  [ -n "$main" ] || fail "no window titled /$pattern/: $(xdotool search --name Quorvane getwindowname %@ 2>/dev/null)"
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the program exited with status $?"
}

name=$'\xc7\xd1\xb1\xdb.txt'  # "한글.txt" in EUC-KR
shown='\xc7\xd1\xb1\xdb.txt'  # every byte escaped: no "ѱ" half read from its middle
file="$work/files/$name"
printf 'kept' >"$file"

start '^\\xc7\\xd1\\xb1\\xdb\.txt - Quorvane$' "$file"
keys_then_settle ctrl+s
[ "$(cat "$file")" = kept ] || fail "Save changed the file"
stop

# The next run, with no file: the list's first entry is that file.
start '^제목 없음 - Quorvane$'
keys "$main" alt+f 1
wait_for 10 "the recent entry to open '$shown'" title_is "$shown - Quorvane"
[ "$(ls "$work/files")" = "$name" ] || fail "other files appeared: $(ls "$work/files")"
stop

# 255 bytes: 80 syllables of three bytes and "nnnnnnnnnnn.txt".
long=$(printf '긴%.0s' $(seq 80))nnnnnnnnnnn.txt
[ "$(printf %s "$long" | wc -c)" = 255 ] || fail "the long name is not 255 bytes"
file="$work/files/$long"
printf 'before' >"$file"
start 'nnnnnnnnnnn\.txt - Quorvane$' "$file"
title_is "$long - Quorvane" || fail "the title is '$(xdotool getwindowname "$main")'"
printf 'changed by another program' >"$file"
keys "$main" ctrl+s
wait_for 20 "Save to ask before replacing the changed file" eval '[ -n "$(box)" ]'
question=$(box)
eval "$(xdotool getwindowgeometry --shell "$question")"
(( WIDTH <= 1280 )) || fail "the question is $WIDTH pixels wide on a screen of 1280"
shot long_name_question
keys "$question" y  # yes: replace it
wait_for 10 "the question to close" eval '! xdotool search --onlyvisible --name "^Quorvane\$" 2>/dev/null | grep -qx "$question"'
wait_for 10 "the file to be replaced, or a box saying why not" eval 'size_is "$file" 0 || [ -n "$(box)" ]'
if [ -n "$(box)" ]; then
  shot save_error
  fail "saving over the 255-byte name brought up a box (see save_error.png); the file has $(stat -c %s "$file") bytes"
fi
keys_then_settle  # an error would have come up as a box by now
[ "$(ls "$work/files" | sort)" = "$(printf '%s\n' "$long" "$name" | sort)" ] ||
  fail "other files appeared: $(ls -a "$work/files")"
stop

# A line break in the name shows as \n; the title stays one line.
file="$work/files/"$'two\nlines.txt'
printf 'x' >"$file"
start '^two\\nlines\.txt - Quorvane$' "$file"
stop
echo PASS
