#!/usr/bin/env bash
# The Debian package in a scratch dpkg root whose database holds this
# machine's copies of the packages it depends on: an older version goes in,
# this one goes over it, the program starts from the desktop entry's Exec
# line under Xvfb and shows its window, the package is removed while the
# program runs, leaving nothing to purge. dpkg says nothing beyond its usual lines, the
# root is left empty, and the user's settings are untouched throughout.
#   install_run_remove.sh <package folder> <version>
set -euo pipefail
packages=$1
version=$2
here=$(dirname "$0")
source "$here/need_dpkg.sh"
source "$here/../e2e/session.sh"
fail() { echo "FAIL: $*"; exit 1; }
id=quorvane.appid.noversion

deb=$(find "$packages" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "no package in $packages"

# The same package as an older version, to install over.
dpkg-deb -R "$deb" "$work/old"
sed -i "s/^Version: .*/Version: 0.9/" "$work/old/DEBIAN/control"
dpkg-deb --root-owner-group -Znone -b "$work/old" "$work/old.deb" >/dev/null

# The scratch root's database: each package named in Depends (the first of
# alternatives that is installed here), as this machine has it.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
IFS=',' read -ra clauses <<<"$(dpkg-deb -f "$deb" Depends)"
for clause in "${clauses[@]}"; do
  found=
  IFS='|' read -ra alternatives <<<"$clause"
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{ print $1 }' <<<"$alternative")
    # A virtual package (qt6-base-abi, for Qt's private API) is named by
    # the installed package that provides it.
    if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      provider=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
        awk -v n="$name" '$1 == "ii" && !found { for (i = 3; i <= NF; i++) { p = $i; sub(/,$/, "", p); if (p == n) { print $2; found = 1 } } }')
      [ -n "$provider" ] && name=$provider
    fi
    grep -qx "Package: $name" "$admin/status" && { found=1; break; }
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      dpkg-query -s "$name" >>"$admin/status"
      echo >>"$admin/status"
      touch "$admin/info/$name.list" "$admin/info/$name:$(dpkg-query -W -f='${Architecture}' "$name").list"
      found=1
      break
    fi
  done
  [ -n "$found" ] || fail "no package for '$clause' is installed here (run scripts/install-deps.sh)"
done

# The user's settings, which no step may touch.
home="$work/home"
settings="$home/.config/로컬 응용 프로그램 마법사에서 생성된 응용 프로그램/Quorvane.ini"
mkdir -p "$(dirname "$settings")"
printf '[Recent%%20File%%20List]\nFile1=/tmp/kept.txt\n' >"$settings"
cp "$settings" "$work/settings.before"
unchanged() { cmp -s "$settings" "$work/settings.before" || fail "the settings changed $1"; }

# dpkg runs without any display, as on a server.
run_dpkg() {
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" dpkg --root="$root" "$@" >"$work/dpkg.out" 2>"$work/dpkg.err" ||
    fail "dpkg $*: $(cat "$work/dpkg.out" "$work/dpkg.err")"
  [ ! -s "$work/dpkg.err" ] || fail "dpkg $* complains: $(cat "$work/dpkg.err")"
}
installed_version() { dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' quorvane 2>/dev/null || true; }

run_dpkg -i "$work/old.deb"
[ "$(installed_version)" = "install ok installed 0.9" ] || fail "old version: $(installed_version)"
run_dpkg -i "$deb"
grep -q "over (0.9)" "$work/dpkg.out" || fail "not installed over the old version: $(cat "$work/dpkg.out")"
[ "$(installed_version)" = "install ok installed $version" ] || fail "new version: $(installed_version)"
unchanged "when installing"

# Start the program as the desktop does: the Exec line without field codes,
# found on the PATH.
desktop="$root/usr/share/applications/$id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUik]//g')
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
start_xvfb 1024x768
(
  cd "$home"
  export DISPLAY=$xvfb_display HOME="$home" PATH="$root/usr/bin:$PATH"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CONFIG_HOME
  exec $exec_line
) >"$work/program.log" 2>&1 &
program=$!
pids+=($program)
win=$(DISPLAY=$xvfb_display timeout 30 xdotool search --sync --onlyvisible --pid "$program" --name Quorvane | head -n1) ||
  true
[ -n "$win" ] || fail "no window from '$exec_line': $(cat "$work/program.log")"
[ "$(readlink "/proc/$program/exe")" = "$root/usr/bin/quorvane" ] || fail "ran $(readlink "/proc/$program/exe")"
class=$(DISPLAY=$xvfb_display xprop -id "$win" WM_CLASS)
[[ "$class" == *", \"$wm_class\"" ]] || fail "window class $class, the entry says $wm_class"
# The window shows the drawing (white, black lines, the two marker colours)
# once it has painted.
for _ in $(seq 50); do
  DISPLAY=$xvfb_display import -window "$win" "$work/window.png"
  colours=$(convert "$work/window.png" -colors 16 -format '%k' info:)
  [ "$colours" -gt 2 ] && break
  sleep 0.2
done
[ "$colours" -gt 2 ] || fail "the window shows $colours colours"

# Removed while it runs: the running program is unharmed.
run_dpkg -r quorvane
kill -0 "$program" 2>/dev/null || fail "the program ended when the package was removed"
[ ! -e "$root/usr/bin/quorvane" ] || fail "the program file is still there"
kill -TERM "$program"
code=0
wait "$program" || code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code after SIGTERM: $(cat "$work/program.log")"
# With no configuration files of its own, removing leaves nothing to purge.
state=$(installed_version)
[ -z "$state" ] || [[ "$state" == *"not-installed"* ]] || fail "still known to dpkg: $state"
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$' | grep -v '^\./var$' || true)
[ -z "$left" ] || fail "left behind:"$'\n'"$left"
unchanged "when removing"
echo PASS
