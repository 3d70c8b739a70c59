#!/usr/bin/env bash
# The real program under Xvfb and its settings file on a hostile machine.
#   full-disk: the settings folder is a 12 KiB tmpfs, filled to the last
#              block. A run that opens a file and ends keeps the settings
#              file byte for byte, says why in one line, and leaves nothing
#              beside it; once there is room the next run writes.
#   kills:     the user's own files beside the settings file (a backup, and
#              names of six letters or digits, lock-like names), touched
#              before every start; 100 starts killed (SIGKILL) at a random
#              moment. None of the user's files is removed or changed, and
#              after the next clean start no file of ours is left.
# Skipped (77) only where a tmpfs cannot be mounted.
set -euo pipefail
program=$1
mode=$2
source "$(dirname "$0")/session.sh"

start_user_session 1024x768 hold
folder="$HOME/.config/로컬 응용 프로그램 마법사에서 생성된 응용 프로그램"
ini="$folder/Quorvane.ini"
mkdir -p "$folder"
shown() { xdotool search --onlyvisible --name "^$1 - Quorvane\$" >/dev/null 2>&1; }
# One run that opens file $1 and ends as the desktop ends it; its stderr in
# $work/program.log.
run_once() {
  : >"$work/files/$1"
  "$program" "$work/files/$1" >"$work/program.log" 2>&1 &
  local pid=$!
  wait_for 30 "the window of $1" shown "$1"
  kill -TERM "$pid"
  wait "$pid" || fail "the run with $1 exited with status $?"
}
# What lies beside the settings file, but for the names given.
others() {
  local skip=(! -name Quorvane.ini) name
  for name in "$@"; do skip+=(! -name "$name"); done
  { find "$folder" -mindepth 1 "${skip[@]}" -printf '%f\n' 2>/dev/null || true; } | sort
}

case $mode in
full-disk)
  if ! mount -t tmpfs -o size=12k tmpfs "$folder" 2>"$work/mount.log"; then
    echo "SKIP: cannot mount a tmpfs here: $(cat "$work/mount.log")"
    exit 77
  fi
  trap 'umount -l "$folder" 2>/dev/null || true; cleanup' EXIT
  run_once first
  grep -q "^File1=$work/files/first\$" "$ini" || fail "the first run wrote no settings: $(cat "$ini")"
  # Every block taken: dd stops at the end of the room.
  dd if=/dev/zero of="$folder/filler" bs=4096 2>/dev/null || true
  [ "$(stat -f -c %a "$folder")" = 0 ] || fail "the tmpfs still has $(stat -f -c %a "$folder") blocks free"
  cp "$ini" "$work/before.ini"
  run_once second
  cmp -s "$ini" "$work/before.ini" ||
    fail "the settings file changed on a full disk: $(od -c "$ini" | head -n 5)"
  said=$(grep -c '^quorvane: .*settings' "$work/program.log" || true)
  [ "$said" = 1 ] || fail "said $said times what happened to the settings"
  grep -q '^quorvane: cannot save settings to .*No space left on device' "$work/program.log" ||
    fail "the line does not say the disk is full"
  [ -z "$(others filler)" ] || fail "left beside the settings file: $(others filler | tr '\n' ' ')"
  echo "$(wc -c <"$ini") bytes kept byte for byte; the program said:"
  grep '^quorvane: ' "$work/program.log"
  # Room again: the next run writes.
  rm "$folder/filler"
  run_once third
  grep -q "^File1=$work/files/third\$" "$ini" || fail "with room again File1 is not the third file: $(cat "$ini")"
  [ -z "$(others)" ] || fail "left beside the settings file: $(others | tr '\n' ' ')"
  ;;
kills)
  users=(Quorvane.ini.backup Quorvane.ini.abcdef Quorvane.ini.QwErTy Quorvane.ini.123456 Quorvane.ini.x1Y2z3
    Quorvane.ini.lock Quorvane.ini.abcdef.lock Quorvane.ini.write-lock.old)
  run_once first
  for name in "${users[@]}"; do echo "the user's own $name" >"$folder/$name"; done
  (cd "$folder" && sha256sum "${users[@]}") >"$work/users.sum"
  ours=0
  for i in $(seq 100); do
    # The user's files are as new as anything the program makes meanwhile.
    (cd "$folder" && touch "${users[@]}")
    : >"$work/files/f$i"
    "$program" "$work/files/f$i" >"$work/program.log" 2>&1 &
    pid=$!
    # Not a wait: the moment of the kill, anywhere in the start and the
    # first write of the recent-file list.
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r % 700 / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    (cd "$folder" && sha256sum --quiet -c "$work/users.sum") >"$work/check.log" 2>&1 ||
      fail "after kill $i a file of the user's is gone or changed: $(cat "$work/check.log")"
    [ -z "$(others "${users[@]}")" ] || ours=$((ours + 1))
  done
  run_once last
  (cd "$folder" && sha256sum --quiet -c "$work/users.sum") >"$work/check.log" 2>&1 ||
    fail "after the last start a file of the user's is gone or changed: $(cat "$work/check.log")"
  [ -z "$(others "${users[@]}")" ] || fail "left of ours after the next start: $(others "${users[@]}" | tr '\n' ' ')"
  grep -q "^File1=$work/files/last\$" "$ini" || fail "File1 is not the last file: $(cat "$ini")"
  echo "kills after which a file of ours was left until the next start: $ours of 100; the user's ${#users[@]} files all kept"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo PASS
