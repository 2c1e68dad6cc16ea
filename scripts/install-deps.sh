#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Runs as root, or through sudo when it is there.
set -eu
packages=(
  build-essential cmake pkg-config
  liballegro4-dev allegro4-doc libasound2-dev alsa-oss
  libgtest-dev libbenchmark-dev
  espeak-ng sox
  xvfb xdotool x11-apps x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
