#!/usr/bin/env bash
# Builds the Debian package brisalto_<version>_<arch>.deb with Debian's own
# tools (debian/, dpkg-buildpackage) from a copy of this tree, so that no
# build leftover lands here, checks it with lintian (an error fails), and
# leaves it in the repository's top directory. Prints the package's path.
# Usage: scripts/paquete.sh
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" >&2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/brisalto"
tar -C "$top" --exclude=./.git --exclude='./build*' --exclude=./obj-paquete --exclude='./*.deb' -cf - . |
  tar -C "$tmp/brisalto" -xf -
(
  cd "$tmp/brisalto"
  DEB_BUILD_OPTIONS="parallel=$(nproc) noddebs" dpkg-buildpackage -b -us -uc >&2
)
paquetes=("$tmp"/brisalto_*.deb)
if [ ${#paquetes[@]} -ne 1 ] || [ ! -f "${paquetes[0]}" ]; then
  echo "paquete.sh: dpkg-buildpackage left no package: ${paquetes[*]}" >&2
  exit 1
fi
# lintian as root says so once; the package is checked all the same.
if ! lintian --fail-on error "${paquetes[0]}" >&2; then
  echo "paquete.sh: lintian found errors in $(basename "${paquetes[0]}")" >&2
  exit 1
fi
rm -f "$top"/brisalto_*.deb
cp "${paquetes[0]}" "$top/"
echo "$top/$(basename "${paquetes[0]}")"
