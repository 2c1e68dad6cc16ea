#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test,
# when some are missing. Only then does it need root: as a user it asks
# sudo for the package installation alone; with everything installed it
# does nothing.
set -eu
packages=(
  build-essential cmake pkg-config
  liballegro4-dev allegro4-doc libasound2-dev alsa-oss
  libsystemd-dev # sd_notify: the service tells systemd its state
  libgtest-dev libbenchmark-dev libpng-dev
  nlohmann-json3-dev # the status file's JSON
  espeak-ng sox
  systemd # systemd-analyze, for the service unit's test
  debhelper dpkg-dev lintian adduser # the Debian package (scripts/paquete.sh)
  clang-format
  xvfb xdotool x11-apps x11-utils imagemagick libxtst-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These packages are missing and sudo is not installed: as root, run" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo "${as_root[@]}")
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
