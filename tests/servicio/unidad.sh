#!/usr/bin/env bash
# The service unit: systemd's own check finds nothing to say about it (with
# its executable where the build put it), and it runs the station file as
# the unprivileged station user, started again after a failure.
# Usage: unidad.sh UNIT EXECUTABLE. Status 77 (skipped) without systemd-analyze.
set -u
unidad=$1
programa=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed here: skipped"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed "s|^ExecStart=/var/lib/brisalto/brisalto |ExecStart=$programa |" "$unidad" >"$tmp/brisalto.service"
fallos=0
salida=$(systemd-analyze verify "$tmp/brisalto.service" 2>&1)
estado=$?
if [ "$estado" -ne 0 ] || [ -n "$salida" ]; then
  echo "systemd-analyze verify (status $estado):"
  echo "$salida"
  fallos=1
fi
for linea in 'User=brisalto' 'SupplementaryGroups=dialout audio' 'WorkingDirectory=/var/lib/brisalto' \
  'ExecStart=/var/lib/brisalto/brisalto --estacion /var/lib/brisalto/estacion.ini' \
  'Restart=on-failure' 'RestartSec=5' 'RestartPreventExitStatus=2'; do
  if ! grep -qxF "$linea" "$unidad"; then
    echo "the unit lacks: $linea"
    fallos=1
  fi
done
exit "$fallos"
