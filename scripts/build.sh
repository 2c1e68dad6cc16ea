#!/usr/bin/env bash
# Builds the program, its datafiles, the tests and the benchmarks.
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake options...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
