#!/usr/bin/env bash
# On a system whose fonts have no Hangul the program says so once at
# start-up, naming the package to install; with a Hangul font it says
# nothing of the kind.
set -u
program=$1
source "$(dirname "$0")/session.sh"
fail() { echo "FAIL: $*"; exit 1; }

# A font configuration with one font without Hangul, where there is one.
mkdir -p "$work/fonts"
latin=$(comm -23 <(fc-list :lang=en file | sed 's/: *$//' | sort) <(fc-list :lang=ko file | sed 's/: *$//' | sort) | head -n1)
[ -n "$latin" ] && ln -s "$latin" "$work/fonts/"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$work/fonts</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF

# run <name> <env...>: the program on the offscreen platform for 3 seconds.
run() {
  local name=$1
  shift
  env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" "$@" timeout 3 "$program" >/dev/null 2>"$work/$name.err"
  echo "$name: $(tr '\n' '|' <"$work/$name.err")"
}
run without FONTCONFIG_FILE="$work/fonts.conf"
run with
hint="no font with Hangul found, Korean text shows as boxes; install the Debian package fonts-noto-cjk"
[ "$(grep -cF "$hint" "$work/without.err")" -eq 1 ] || fail "no single hint without a Hangul font (font: ${latin:-none})"
! grep -qF "Hangul" "$work/with.err" || fail "a hint although a Hangul font is installed"
echo PASS
