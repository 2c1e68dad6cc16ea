#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [--sanitize]
# BRISALTO_WERROR=ON in the environment makes every warning an error (CI).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
werror=-DBRISALTO_WERROR=${BRISALTO_WERROR:-OFF}
if [ "${1:-}" = "--sanitize" ]; then
  build=$top/build-sanitize
  "$top/scripts/build.sh" "$build" -DBRISALTO_SANITIZE=ON -DBRISALTO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug "$werror"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  build=$top/build
  "$top/scripts/build.sh" "$build" "$werror"
fi
cd "$build"
# The end-to-end tests mostly wait in real time, each with an X server of its
# own: six at a time (docs/e2e.md), which keeps the two cores from being
# swamped when many of them start together.
ctest --output-on-failure -j 6 --timeout 900
