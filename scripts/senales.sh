#!/usr/bin/env bash
# End signals at random moments of every phase of a run of the program, many
# times (tests/e2e/senales.cpp): ROUNDS runs of each phase (default 40), the
# phases side by side, each under an X server of its own. The build must
# exist (scripts/build.sh, or scripts/test.sh [--sanitize]).
# Usage: scripts/senales.sh [--sanitize] [ROUNDS]
# Each phase gets a random seed of its own (the default suite always runs
# the same one) and writes it (BRISALTO_SENALES_SEMILLA=...); set it, here
# or with the same ROUNDS and --gtest_filter=Senales.<phase>, to run the
# same moments again. Artefacts of the failed runs only:
# build*/tests/e2e/artefactos/senales_*.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
if [ "${1:-}" = "--sanitize" ]; then
  build=$top/build-sanitize
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  shift
fi
export BRISALTO_SENALES_RONDAS=${1:-40}
binario=$build/tests/e2e/e2e_senales
if [ ! -x "$binario" ]; then
  echo "$binario is not built" >&2
  exit 1
fi
registros=$(mktemp -d)
fases=$("$binario" --gtest_filter='Senales.*' --gtest_list_tests | sed -n 's/^  //p')
for fase in $fases; do
  echo "$fase ${BRISALTO_SENALES_SEMILLA:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
done | xargs -P "$(nproc)" -L 1 sh -c \
  'BRISALTO_SENALES_SEMILLA=$4 "$0" "$1" --gtest_filter="Senales.$3" > "$2/$3.txt" 2>&1' \
  "$top/tests/support/con_xvfb.sh" "$binario" "$registros"
estado=0
for fase in $fases; do
  if grep -q '^\[  PASSED  \] 1 test' "$registros/$fase.txt"; then
    echo "$fase: $BRISALTO_SENALES_RONDAS runs passed ($(grep -o 'SEMILLA=[0-9]*' "$registros/$fase.txt"))"
  else
    echo "$fase: FAILED"
    cat "$registros/$fase.txt"
    estado=1
  fi
done
rm -rf "$registros"
exit $estado
