#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing Vorlax need, skipping the
# update and install when everything is already there.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libstb-dev nlohmann-json3-dev libfltk1.3-dev
  libfreetype-dev fonts-dejavu-core libmp3lame-dev libfluidsynth-dev musescore-general-soundfont-small
  libgtest-dev libgmock-dev libbenchmark-dev clang libenet-dev nettle-dev valgrind
  libgl1-mesa-dri libegl1 libegl-mesa0
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3
  dpkg-dev fakeroot lintian desktop-file-utils appstream
  debhelper devscripts systemd adduser
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
