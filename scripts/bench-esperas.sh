#!/usr/bin/env bash
# Builds the program and measures how it waits: the real program on the
# simulated station under an X server of its own (docs/benchmarks.md).
# Usage: scripts/bench-esperas.sh [run...]
#   runs: consola alsa dialogos setup directo alsa_directo alsa_directo_5ms
#   repetidor nulo efecto (all by default; about 18 minutes)
#   BUILD_DIR=<dir> builds and runs there instead of build/.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build" -DBRISALTO_TESTS=ON -DBRISALTO_BENCH=ON
exec "$top/tests/support/con_xvfb.sh" "$build/bench/programa/esperas_bench" "$@"
