#!/usr/bin/env bash
# Installs what building, running and testing Ampelwache needs on Debian 12.
# Runs as root or through sudo; does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config g++
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-liberation
  libx11-dev libxext-dev libxkbcommon-dev
  libcairo2-dev libpixman-1-dev
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libxcb-present-dev libxcb-composite0-dev libxcb-shm0-dev xcompmgr
  xvfb xdotool x11-utils imagemagick xfonts-base libxtst-dev python3 icewm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
