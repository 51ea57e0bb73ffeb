#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its tools need.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libxcb1-dev libmpg123-dev libsdl2-dev libpulse-dev
  libgtest-dev libgmock-dev
  xvfb xauth trayer xdotool x11-utils openbox fluxbox icewm imagemagick
  wmctrl weston qt6-wayland
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
