#!/usr/bin/env bash
# cmake --install: the program, a valid desktop entry named after the
# application identifier, and the icon at each hicolor size it comes in.
set -euo pipefail
build=$1
source "$(dirname "$0")/session.sh"
fail() { echo "FAIL: $*"; exit 1; }
id=Quorvane.AppID.NoVersion

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
cd "$work/prefix"
expected="bin/quorvane
share/applications/$id.desktop
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/24x24/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png"
got=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files differ:"$'\n'"$got"
[ -x bin/quorvane ] || fail "bin/quorvane is not executable"

desktop-file-validate "share/applications/$id.desktop" || fail "desktop entry does not validate"
entry() { sed -n "s/^$1=//p" "share/applications/$id.desktop"; }
[ "$(entry Exec)" = "quorvane %f" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry StartupWMClass)" = "Quorvane" ] || fail "StartupWMClass is '$(entry StartupWMClass)'"

for size in 16 24 32 48 256; do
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
