#!/usr/bin/env bash
# cmake --install: the program, a valid desktop entry and AppStream file
# named after the application identifier, the icon at each hicolor size and
# as SVG, the manual page in English and Korean, and the copyright notice.
set -euo pipefail
build=$1
source "$(dirname "$0")/session.sh"
fail() { echo "FAIL: $*"; exit 1; }
id=quorvane.appid.noversion
sizes="16 22 24 32 48 64 128 256"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
cd "$work/prefix"
expected=$( {
  echo bin/quorvane
  echo "share/applications/$id.desktop"
  echo share/doc/quorvane/changelog.gz
  echo share/doc/quorvane/copyright
  for size in $sizes; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  echo share/man/ko/man1/quorvane.1.gz
  echo share/man/man1/quorvane.1.gz
  echo "share/metainfo/$id.metainfo.xml"
} | LC_ALL=C sort)
got=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files differ:"$'\n'"$got"
[ -x bin/quorvane ] || fail "bin/quorvane is not executable"

desktop-file-validate "share/applications/$id.desktop" || fail "desktop entry does not validate"
entry() { sed -n "s/^$1=//p" "share/applications/$id.desktop"; }
[ "$(entry Exec)" = "quorvane %f" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry StartupWMClass)" = "Quorvane" ] || fail "StartupWMClass is '$(entry StartupWMClass)'"

for size in $sizes; do
  png="share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ "$(identify -format '%wx%h %A' "$png")" = "${size}x${size} True" ] || fail "$png: $(identify "$png")"
  # A transparent corner and mostly opaque pixels: the icon, not an empty square.
  [ "$(convert "$png" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "$png: opaque corner"
  covered=$(convert "$png" -alpha extract -format '%[fx:mean > 0.5 ? 1 : 0]' info:)
  [ "$covered" = 1 ] || fail "$png: mostly transparent"
done

# The installed program answers without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY bin/quorvane --version)" = "Quorvane 1.0.0.1" ] || fail "--version"
echo PASS
