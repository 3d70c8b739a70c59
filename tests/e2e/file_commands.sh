#!/usr/bin/env bash
# The real program under Xvfb, used from the keyboard as a user would: Open
# an arbitrary binary file through the file dialog, Save it (its bytes stay
# as they were), Save a new document under a new name (an empty file), leave
# through the File menu, and find both files in the recent-file list of the
# next start.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

start_user_session 1600x1000

# A name with a space; Hangul names are the unit tests' (xdotool cannot
# type them reliably).
data="$work/files/dump file.bin"
head -c 4096 /dev/urandom >"$data"
before=$(sha256sum <"$data")
fresh="$work/files/new.qv"

# Waits until the main window's caption is exactly $1 (10 s, scaled).
caption_is() {
  local deadline=$(( ${EPOCHREALTIME/./} + $(scaled_us 10) ))
  until [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; do
    (( ${EPOCHREALTIME/./} < deadline )) || return 1
    sleep 0.1
  done
}
# Types a path into the file dialog's name field and accepts it.
answer_dialog() {
  local dialog
  dialog=$(window "^$1\$") || fail "no dialog titled $1"
  [ -n "$dialog" ] || fail "no dialog titled $1"
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}

start() {
  "$program" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  main=$(window 'Quorvane$')
  [ -n "$main" ] || fail "no main window"
}

start
caption_is "제목 없음 - Quorvane" || fail "new document caption is '$(xdotool getwindowname "$main")'"

keys "$main" ctrl+o
answer_dialog "열기" "$data"
caption_is "dump file.bin - Quorvane" || fail "after Open the caption is '$(xdotool getwindowname "$main")'"

keys "$main" ctrl+s
grace
caption_is "dump file.bin - Quorvane" || fail "Save changed the caption"

keys "$main" ctrl+n
caption_is "제목 없음 - Quorvane" || fail "New did not give an untitled document"
# The program takes its keys in order: the Save is done once New is.
[ "$(sha256sum <"$data")" = "$before" ] || fail "Save changed the opened file's bytes"
# Save of an untitled document asks for a name, as Save As does.
keys "$main" ctrl+s
answer_dialog "다른 이름으로 저장" "$fresh"
caption_is "new.qv - Quorvane" || fail "after Save As the caption is '$(xdotool getwindowname "$main")'"
[ -f "$fresh" ] && [ ! -s "$fresh" ] || fail "Save As did not write an empty file"

# File, then Exit, by their mnemonics.
keys "$main" alt+f x
wait_gone 10 "File > Exit to end the program" "$program_pid"
wait "$program_pid" || fail "the program exited with status $?"

# In the folder named by the settings key, and nowhere else.
settings="$HOME/.config/로컬 응용 프로그램 마법사에서 생성된 응용 프로그램/Quorvane.ini"
[ -f "$settings" ] || fail "no settings file at $settings: $(find "$HOME/.config" -name '*.ini')"
grep -q "^File1=$fresh\$" "$settings" || fail "File1 is not the saved file: $(cat "$settings")"
grep -q "^File2=$data\$" "$settings" || fail "File2 is not the opened file: $(cat "$settings")"

# Next start: the opened file is the second entry of the File menu's list.
start
keys "$main" alt+f 2
caption_is "dump file.bin - Quorvane" || fail "recent entry 2 did not open: '$(xdotool getwindowname "$main")'"
echo PASS
