#!/usr/bin/env bash
# The real program under Xvfb and its settings file.
#   storm: 100 starts, each opening another file and killed (SIGKILL) at a
#          random moment. After every kill the settings file is whole; after
#          the next clean start no temporary or lock file is left.
#   copies FIRST LAST: rounds FIRST to LAST of two copies started together,
#          each opening a file of its own, and closed together; both files
#          stay in the list. (CTest runs the 50 rounds as two halves side by
#          side, to stay well inside its time limit with the sanitizers.)
set -euo pipefail
program=$1
mode=$2
source "$(dirname "$0")/session.sh"

# Between rounds every copy has gone: one client stays connected throughout.
start_user_session 1024x768 hold
folder="$HOME/.config/로컬 응용 프로그램 마법사에서 생성된 응용 프로그램"
ini="$folder/Quorvane.ini"
# Whole: a group line first, then only key=value lines, ending in a newline.
whole() {
  [ -s "$ini" ] || return 0  # not written yet
  [ "$(tail -c1 "$ini" | od -An -c | tr -d ' ')" = '\n' ] || return 1
  awk 'NR==1 && !/^\[.*\]$/ {bad=1} NR>1 && !/^$/ && !/^\[.*\]$/ && !/^[^=]+=/ {bad=1} END {exit bad}' "$ini"
}
# What lies beside the settings file (nothing, before the folder exists).
others() { { find "$folder" -mindepth 1 ! -name Quorvane.ini -printf '%f\n' 2>/dev/null || true; } | sort; }
# Whether the window of the file is shown (polled by wait_for: xdotool's
# own --sync waits half a second a try).
shown() { xdotool search --onlyvisible --name "^$1 - Quorvane\$" >/dev/null 2>&1; }

case $mode in
storm)
  strays=0
  for i in $(seq 100); do
    : >"$work/files/f$i"
    "$program" "$work/files/f$i" >"$work/program.log" 2>&1 &
    pid=$!
    # Not a wait: the moment of the kill, anywhere in the start and the
    # first write of the recent-file list.
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r % 700 / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    whole || fail "after kill $i the settings file is not whole: $(cat "$ini")"
    strays=$((strays + $(others | wc -l)))
  done
  # A clean start and end: nothing of the killed copies is left.
  : >"$work/files/last"
  "$program" "$work/files/last" >"$work/program.log" 2>&1 &
  pid=$!
  wait_for 30 "the window of the last start" shown last
  kill -TERM "$pid"
  wait "$pid" || fail "the last start exited with status $?"
  whole || fail "the settings file is not whole: $(cat "$ini")"
  [ -z "$(others)" ] || fail "left in the settings folder: $(others | tr '\n' ' ')"
  grep -q "^File1=$work/files/last\$" "$ini" || fail "File1 is not the last file: $(cat "$ini")"
  echo "files beside the settings file right after the kills, summed over 100 kills: $strays"
  ;;
copies)
  for i in $(seq "${3:-1}" "${4:-50}"); do
    : >"$work/files/a$i"
    : >"$work/files/b$i"
    "$program" "$work/files/a$i" >"$work/program-a.log" 2>&1 &
    a=$!
    "$program" "$work/files/b$i" >"$work/program-b.log" 2>&1 &
    b=$!
    wait_for 30 "round $i: the window of a$i" shown "a$i"
    wait_for 30 "round $i: the window of b$i" shown "b$i"
    kill -TERM "$a" "$b"
    wait "$a" || fail "round $i: copy a exited with status $?"
    wait "$b" || fail "round $i: copy b exited with status $?"
    for f in "a$i" "b$i"; do
      grep -q "^File[12]=$work/files/$f\$" "$ini" || fail "round $i: $f is not in the list: $(cat "$ini")"
    done
  done
  [ -z "$(others)" ] || fail "left in the settings folder: $(others | tr '\n' ' ')"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo PASS
