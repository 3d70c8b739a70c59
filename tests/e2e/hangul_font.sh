#!/usr/bin/env bash
# On a system whose fonts have no Hangul the program says so once at
# start-up, naming the package to install; with a Hangul font it says
# nothing of the kind.
set -u
program=$1
source "$(dirname "$0")/session.sh"

# A font configuration with one font without Hangul, where there is one.
mkdir -p "$work/fonts"
latin=$(comm -23 <(fc-list :lang=en file | sed 's/: *$//' | sort) <(fc-list :lang=ko file | sed 's/: *$//' | sort) | head -n1)
[ -n "$latin" ] && ln -s "$latin" "$work/fonts/"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$work/fonts</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF

# run <name> <env...>: the program on the offscreen platform until it has
# presented its first frame (the check comes before the first window), its
# standard error in $work/program-NAME.log.
run() {
  local name=$1 pid
  shift
  env QT_QPA_PLATFORM=offscreen QUORVANE_DIAGNOSTICS=1 XDG_CONFIG_HOME="$work/config" "$@" "$program" \
    >/dev/null 2>"$work/program-$name.log" &
  pid=$!
  pids+=($pid)
  wait_for 20 "$name: the program's first frame" started "$pid" "$name"
  kill "$pid"
  wait "$pid" || true
  echo "$name: $(grep -v '^quorvane diagnostics' "$work/program-$name.log" | tr '\n' '|')"
}
started() {
  grep -q "first frame presented" "$work/program-$2.log" && return 0
  kill -0 "$1" 2>/dev/null || fail "$2: the program ended before its first frame"
  return 1
}
run without FONTCONFIG_FILE="$work/fonts.conf"
run with
hint="no font with Hangul found, Korean text shows as boxes; install the Debian package fonts-noto-cjk"
[ "$(grep -cF "$hint" "$work/program-without.log")" -eq 1 ] || fail "no single hint without a Hangul font (font: ${latin:-none})"
! grep -qF "Hangul" "$work/program-with.log" || fail "a hint although a Hangul font is installed"
echo PASS
