#!/usr/bin/env bash
# The real program's start and end: --help and --version answer on stdout
# without any display; SIGTERM, SIGINT and SIGHUP close the running program
# with status 0; a command line it cannot carry out shows no window and
# exits non-zero with one line on stderr. A file named on the command line
# opens as the document; one asked for as a folder ("file/") is refused in a
# message box and no main window shows; a file only printed stays out of the
# recent-file list.
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

# ---- without a display --------------------------------------------------------
# case: arguments | expected status | text expected on stdout
info_cases=(
  "--help|0|Usage: quorvane"
  "--version|0|Quorvane 1.0.0.1"
  "-h|0|--version"
  "-platform xcb --version|0|1.0.0.1"
)
for c in "${info_cases[@]}"; do
  IFS='|' read -r args want_status want_out <<<"$c"
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $args >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want_status" ] || fail "'$args': status $status, expected $want_status"
  grep -qF -- "$want_out" "$work/out" || fail "'$args': stdout lacks '$want_out': $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "'$args': stderr not empty: $(cat "$work/err")"
done
# A full stdout is an error, not a success.
status=0
"$program" --version >/dev/full 2>"$work/err" || status=$?
[ "$status" != 0 ] || fail "--version into a full device reported success"

# ---- under Xvfb -------------------------------------------------------------------
start_xvfb 1280x720
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"

for sig in TERM INT HUP; do
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
  win=$(timeout "$(scaled 30)" xdotool search --all --sync --onlyvisible --pid "$pid" --name 'Quorvane' | head -n1) || true
  [ -n "$win" ] || fail "SIG$sig: no window"
  kill -s "$sig" "$pid"
  status=0
  wait_gone 10 "SIG$sig to end the program" "$pid"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "SIG$sig: exit status $status, expected 0"
done

# ---- a file on the command line ---------------------------------------------------
named="$work/named file.txt"
echo "some text" >"$named"
settings="$XDG_CONFIG_HOME/로컬 응용 프로그램 마법사에서 생성된 응용 프로그램/Quorvane.ini"
# Waits for the program to end; its status goes to $status.
ended() {
  wait_gone 10 "$2: the program to end" "$1"
  status=0
  wait "$1" || status=$?
}

"$program" "$named" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
win=$(timeout "$(scaled 30)" xdotool search --all --sync --onlyvisible --pid "$pid" --name ' - Quorvane$' | head -n1) || true
[ -n "$win" ] || fail "a file argument: no main window"
[ "$(xdotool getwindowname "$win")" = "named file.txt - Quorvane" ] ||
  fail "a file argument: the caption is '$(xdotool getwindowname "$win")'"
kill -s TERM "$pid"
ended "$pid" "a file argument"
grep -qxF "File1=$named" "$settings" || fail "the opened file is not the first recent entry: $(cat "$settings")"

"$program" "$named/" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
box=$(timeout "$(scaled 15)" xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Quorvane$' | head -n1) || true
[ -n "$box" ] || fail "a file asked for as a folder: no message box"
[ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name ' - Quorvane$')" ] ||
  fail "a file asked for as a folder: the main window shows"
xdotool windowfocus --sync "$box"
xdotool key Return
ended "$pid" "a file asked for as a folder"
[ "$status" != 0 ] || fail "a file asked for as a folder: exit status 0"

printed="$work/printed.txt"
echo "to print" >"$printed"
"$program" -p "$printed" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
ended "$pid" "--print"
[ "$status" != 0 ] || fail "--print: exit status 0"
grep -qF "$printed" "$settings" && fail "the printed file entered the recent-file list: $(cat "$settings")"
grep -qxF "File1=$named" "$settings" || fail "--print changed the recent-file list: $(cat "$settings")"

echo "PASS"
