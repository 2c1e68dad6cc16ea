#!/usr/bin/env bash
# Builds the program, its datafiles, the tests and the benchmarks.
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake options...]
#   -DBRISALTO_TESTS=OFF -DBRISALTO_BENCH=OFF builds the program and its
#   datafiles alone (what scripts/demo.sh does); without them a build
#   directory configured that way gets its tests and benchmarks again.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
# A build directory left by a run as root cannot be built into as a user.
if [ "$(id -u)" -ne 0 ] && [ -e "$build" ] &&
   [ -n "$(find "$build" ! -user "$(id -u)" -print -quit 2>/dev/null)" ]; then
  echo "$build holds files of another user (an earlier run as root?); remove it:" >&2
  echo "  sudo rm -rf $build" >&2
  exit 1
fi
cmake -S "$top" -B "$build" -DBRISALTO_TESTS=ON -DBRISALTO_BENCH=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
