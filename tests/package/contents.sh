#!/usr/bin/env bash
# The Debian package: the files it holds, with their modes, and nothing that
# runs at installation; its control fields and the dependencies computed from
# the program's libraries; a valid desktop entry and AppStream file that name
# each other; both manual pages readable by man; lintian without errors.
#   contents.sh <package folder> <version>
set -euo pipefail
packages=$1
version=$2
here=$(dirname "$0")
source "$here/need_dpkg.sh"
source "$here/../e2e/session.sh"
fail() { echo "FAIL: $*"; exit 1; }
id=quorvane.appid.noversion
arch=$(dpkg --print-architecture)

deb=$(find "$packages" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "no package in $packages"
[ "$(basename "$deb")" = "quorvane_${version}_${arch}.deb" ] || fail "package file is $(basename "$deb")"

# Every file with its mode and owner; directories are implied.
expected=$( {
  echo "-rwxr-xr-x root/root ./usr/bin/quorvane"
  echo "-rw-r--r-- root/root ./usr/share/applications/$id.desktop"
  echo "-rw-r--r-- root/root ./usr/share/doc/quorvane/changelog.gz"
  echo "-rw-r--r-- root/root ./usr/share/doc/quorvane/copyright"
  for size in 16 22 24 32 48 64 128 256; do
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  done
  echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$id.svg"
  echo "-rw-r--r-- root/root ./usr/share/man/ko/man1/quorvane.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/man/man1/quorvane.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/metainfo/$id.metainfo.xml"
} | LC_ALL=C sort)
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "package contents differ:"$'\n'"$(diff <(echo "$expected") <(echo "$got") || true)"
bad_dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[ -z "$bad_dirs" ] || fail "directories with other modes or owners:"$'\n'"$bad_dirs"

# No maintainer scripts: installing and removing run nothing of ours, so
# nothing can touch the users' files.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | LC_ALL=C sort | tr '\n' ' ')
[ "$control" = "./control ./md5sums " ] || fail "control members: $control"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=", $(field Depends),"
for need in "fonts-noto-cjk | fonts-nanum" qt6-translations-l10n qt6-wayland libqt6widgets6 libqt6gui6 libc6 \
  libfreetype6 libharfbuzz0b libfontconfig1; do
  case "$depends" in
    *", $need,"* | *", $need ("*) ;;
    *) fail "Depends lacks $need: $(field Depends)" ;;
  esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has hints: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
for key in Name GenericName Comment Keywords; do
  [ -n "$(entry "$key")" ] && [ -n "$(entry "$key\[ko\]")" ] || fail "$key or $key[ko] missing"
done
[ "$(entry 'GenericName\[ko\]')" != "$(entry GenericName)" ] || fail "GenericName[ko] is not translated"
# The one error appstreamcli must report: the metadata names no licence the
# tool knows, because the authors have granted none yet.
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) && fail "appstreamcli accepted a licence the authors never granted"
grep -q '^E: .*metadata-license-invalid LicenseRef-none-granted' <<<"$out" || fail "appstreamcli validate: $out"
others=$(grep '^E:' <<<"$out" | grep -v 'metadata-license-invalid LicenseRef-none-granted' || true)
[ -z "$others" ] || fail "appstreamcli validate: $others"
python3 - "$metainfo" "$id" "$version" <<'PY' || fail "metainfo does not name the entry or the release"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
lang = '{http://www.w3.org/XML/1998/namespace}lang'
assert root.findtext('id') == sys.argv[2], root.findtext('id')
assert root.find('launchable[@type="desktop-id"]').text == sys.argv[2] + '.desktop'
assert [r.get('version') for r in root.iter('release')] == [sys.argv[3]]
for tag in ('summary', 'description/p'):
    assert {e.get(lang) for e in root.findall(tag)} == {None, 'ko'}, tag
PY

# Both pages format without a warning and cover what a user looks up.
for page in man/man1 man/ko/man1; do
  file="$root/usr/share/$page/quorvane.1.gz"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$work/man.err") || fail "man -l $page"
  [ ! -s "$work/man.err" ] || fail "man -l $page warns: $(cat "$work/man.err")"
  for word in QUORVANE_DIAGNOSTICS QT_QPA_PLATFORM Quorvane.ini --help --version fonts-noto-cjk; do
    grep -qF -- "$word" <<<"$text" || fail "$page does not mention $word"
  done
done
grep -q '^EXIT STATUS' <<<"$(LC_ALL=C.UTF-8 man -l "$root/usr/share/man/man1/quorvane.1.gz")" || fail "no EXIT STATUS"
grep -q '종료 상태' <<<"$(LC_ALL=C.UTF-8 man -l "$root/usr/share/man/ko/man1/quorvane.1.gz")" || fail "no 종료 상태"

if command -v lintian >/dev/null; then
  lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  cat "$work/lintian.log"
  ! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"
else
  echo "lintian is not installed: its check is left out"
fi
echo PASS
