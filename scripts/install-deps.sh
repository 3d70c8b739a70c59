#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and benchmarking need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libqt6opengl6-dev qt6-wayland
  qt6-base-private-dev libwayland-dev libxkbcommon-dev libxcb1-dev libxcb-shm0-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-noto-cjk
  binutils-mingw-w64-x86-64
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  xvfb xdotool x11-xserver-utils x11-utils imagemagick libx11-dev libwayland-dev weston
  desktop-file-utils locales appstream scdoc man-db librsvg2-bin python3 dpkg-dev lintian
  openbox adwaita-icon-theme tigervnc-standalone-server tigervnc-viewer iproute2 sway grim
  wtype valgrind at-spi2-core dbus python3-pyatspi clang
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "All build and test packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
