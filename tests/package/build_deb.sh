#!/usr/bin/env bash
# Builds the Debian package of a build folder with cpack, for the package
# tests to look at; skips (exit 77) where the Debian tools are missing.
#   build_deb.sh <build folder> <output folder>
set -euo pipefail
build=$1
out=$2
source "$(dirname "$0")/need_dpkg.sh"
rm -rf "$out"
mkdir -p "$out"
if ! cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package:"
  cat "$out/cpack.log"
  exit 1
fi
ls "$out"/*.deb
