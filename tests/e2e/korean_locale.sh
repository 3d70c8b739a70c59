#!/usr/bin/env bash
# The real program under a Korean locale and under C.UTF-8: the command
# line speaks the language of --help (Korean under ko_KR, English under C),
# without a display as well; the caption is the same picture, pixel for
# pixel, under both (text is shaped the same under every locale); and the
# start-up message about a missing file carries the program's icon.
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/session.sh"

# ko_KR.UTF-8 compiled into a folder of our own: the machine need not have it.
mkdir -p "$work/locale"
localedef -i ko_KR -f UTF-8 "$work/locale/ko_KR.UTF-8" >/dev/null 2>&1 || fail "localedef could not make ko_KR.UTF-8"
korean=(LOCPATH="$work/locale" LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8)
c=(LANG=C.UTF-8 LC_ALL=C.UTF-8)
hangul() { python3 -c 'import sys; t = sys.stdin.read(); sys.exit(0 if any("\uac00" <= ch <= "\ud7a3" for ch in t) else 1)'; }

# run_line EXPECTED_STATUS LANGUAGE(ko|en) CMD...: one line on stderr in
# that language, and the status.
run_line() {
  local want=$1 lang=$2 status=0
  shift 2
  "$@" >/dev/null 2>"$work/err" || status=$?
  echo "$lang $status: $(cat "$work/err")"
  [ "$status" -eq "$want" ] || fail "status $status, not $want: $*"
  [ "$(grep -c . "$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
  if [ "$lang" = ko ]; then hangul <"$work/err" || fail "not Korean: $(cat "$work/err")"
  else ! hangul <"$work/err" || fail "not English: $(cat "$work/err")"; fi
}
env "${korean[@]}" "$program" --help | head -n1 | hangul || fail "--help is not Korean under ko_KR"
env "${c[@]}" "$program" --help | head -n1 | grep -q '^Usage:' || fail "--help is not English under C.UTF-8"
env "${korean[@]}" "$program" --help | grep -q -- '--pt, --print-to' || fail "--help lacks --pt"
run_line 2 ko env "${korean[@]}" "$program" --bogus
run_line 2 en env "${c[@]}" "$program" --bogus
run_line 1 ko env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${korean[@]}" "$program"
run_line 1 en env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${c[@]}" "$program"

start_user_session 1600x900 hold
# capture NAME ENV...: the main window of a fresh program, its caption
# (the view's first 40 rows, 480 columns) cut out as $work/NAME-caption.png.
capture() {
  local name=$1 win
  shift
  env "$@" "$program" >"$work/program-$name.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  wait_for 30 "the main window ($name)" sh -c "xdotool search --onlyvisible --name 'Quorvane\$' >/dev/null"
  win=$(xdotool search --onlyvisible --name 'Quorvane$' | head -n1)
  # Settled when two captures in a row are the same.
  import -window "$win" "$work/$name.png"
  wait_for 10 "a settled window ($name)" sh -c \
    "import -window $win '$work/$name-next.png' && compare -metric AE '$work/$name.png' '$work/$name-next.png' null: 2>/dev/null || { mv '$work/$name-next.png' '$work/$name.png'; false; }"
  read -r x y <<<"$(origin "$name")" || fail "$name: no view"
  convert "$work/$name.png" -crop "480x40+$x+$y" +repage "$work/$name-caption.png"
  [ -z "${QV_E2E_SHOT_DIR:-}" ] || { mkdir -p "$QV_E2E_SHOT_DIR"; cp "$work/$name.png" "$QV_E2E_SHOT_DIR/locale_$name.png"; }
  kill -TERM "$pid"
  wait "$pid" || true
}
capture c "${c[@]}"
capture ko "${korean[@]}"
differ=$(compare -metric AE "$work/c-caption.png" "$work/ko-caption.png" null: 2>&1 || true)
echo "caption pixels that differ between C.UTF-8 and ko_KR.UTF-8: $differ"
[ "$differ" = 0 ] || fail "the caption differs under ko_KR.UTF-8 in $differ pixels"

# The start-up message about a missing file, before any window of the
# program's: its title bar carries the program's icon.
env "${korean[@]}" "$program" "$work/files/없는 파일.qv" >"$work/program-missing.log" 2>&1 &
pids+=($!)
wait_for 30 "the message about the missing file" sh -c "xdotool search --onlyvisible --name '^Quorvane\$' >/dev/null"
box=$(xdotool search --onlyvisible --name '^Quorvane$' | head -n1)
xprop -id "$box" -notype -len 100000 _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the message has no program icon"
echo PASS
