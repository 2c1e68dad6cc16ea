#!/usr/bin/env bash
# Checks every tracked C++ and C source against the house style
# (.clang-format) without changing anything: names each file that differs
# and exits 1 when one does. To apply the style:
#   git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
# Usage: scripts/check-format.sh
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# The binary of Debian's clang-format package (installed by install-deps.sh);
# the style is stated for its version 14.
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "$formatter not found: run scripts/install-deps.sh" >&2
  exit 1
fi
version=$("$formatter" --version)
case $version in
  *" version 14."*) ;;
  *) echo "warning: the style is checked with clang-format 14; this is: $version" >&2 ;;
esac
# One run over all of them; each difference is reported as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
informe=$(git ls-files -z '*.cpp' '*.h' '*.c' |
  xargs -0 "$formatter" --dry-run -Werror 2>&1) && estado=0 || estado=$?
mapfile -t differ < <(printf '%s\n' "$informe" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$estado" -ne 0 ] && [ ${#differ[@]} -eq 0 ]; then
  printf '%s\n' "$informe" >&2
  exit 1
fi
if [ ${#differ[@]} -ne 0 ]; then
  echo "Not in the house style (.clang-format):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  echo "Fix with: clang-format -i ${differ[*]}" >&2
  exit 1
fi
echo "Code style: every tracked source matches .clang-format"
