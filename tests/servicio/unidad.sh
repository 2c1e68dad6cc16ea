#!/usr/bin/env bash
# The service unit and the program together, as systemd would run them on a
# station laid out in a scratch directory whose bin/, etc/ and var/ stand for
# /usr/bin, /etc/brisalto and /var/lib/brisalto:
# - systemd's own check finds nothing to say about the unit, and its offline
#   security analysis finds it running as a user of its own that cannot gain
#   privileges, with an overall exposure of 3.0 or less;
# - its LimitRTPRIO lets the threads have the real-time priority they ask
#   for (platform/hilo.cpp);
# - systemd waits for the program's READY=1 and hears only its main process
#   (Type=notify, NotifyAccess=main), and its watchdog waits longer than the
#   transmitter's watchdog (5 s) takes to release the carrier;
# - the program started as ExecStart starts it, from WorkingDirectory, ends
#   with the unit's Environment (allegro.cfg found through ALLEGRO), ends
#   on the unit's KillSignal in order within TimeoutStopSec with status 0
#   (a stop, not a failure), its last status line naming the signal;
# - the unit's ExecReload, given the program's pid as $MAINPID, has it read
#   its station file again: the run goes on, its status line says so;
# - a station file that does not read ends with a status that the unit does
#   not start again (RestartPreventExitStatus): it will not mend by itself;
# - the unit starts the program again on the exit statuses of README.md's
#   table that may mend by themselves, and on no other;
# - a fault that starting again will not mend (voz.dat missing) ends with a
#   status that the unit does not start again;
# - a fatal error (here the sound's input file missing) ends with a status
#   that the unit's Restart starts again: a sound card not ready at boot.
# Usage: unidad.sh UNIT EXECUTABLE
set -u
unidad=$1
programa=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing: scripts/install-deps.sh installs it (package systemd)"
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
estacion=$tmp/var
etc=$tmp/etc
mkdir -p "$estacion" "$etc" "$tmp/bin"
cp "$programa" "$tmp/bin/brisalto"
sed -e "s|/var/lib/brisalto|$estacion|g" -e "s|/etc/brisalto|$etc|g" -e "s|/usr/bin/brisalto|$tmp/bin/brisalto|g" \
  "$unidad" >"$tmp/brisalto.service"
fallos=0
falla() {
  echo "$*"
  fallos=1
}

# The unit's value of `clave` (its last assignment, as systemd reads it).
valor() {
  sed -n "s/^$1=//p" "$tmp/brisalto.service" | tail -n 1
}

salida=$(systemd-analyze verify "$tmp/brisalto.service" 2>&1)
estado=$?
if [ "$estado" -ne 0 ] || [ -n "$salida" ]; then
  falla "systemd-analyze verify (status $estado): $salida"
fi

seguridad=$(systemd-analyze security --offline=true --json=short "$tmp/brisalto.service" 2>&1)
for campo in UserOrDynamicUser NoNewPrivileges; do
  if ! grep -o "{[^}]*\"json_field\":\"$campo\"[^}]*}" <<<"$seguridad" | grep -q '"set":true'; then
    falla "systemd-analyze security: $campo not set: $seguridad"
  fi
done

exposicion=$(systemd-analyze security --offline=true "$tmp/brisalto.service" 2>&1 |
  sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
if [ -z "$exposicion" ] || ! awk -v e="$exposicion" 'BEGIN { exit !(e <= 3.0) }'; then
  falla "systemd-analyze security: overall exposure '$exposicion', above 3.0"
fi

prioridad=$(sed -n 's/^constexpr int PRIORIDAD_TIEMPO_REAL = \([0-9]*\);/\1/p' "$(dirname "$unidad")/../platform/hilo.cpp")
if [ -z "$prioridad" ] || [ "$(valor LimitRTPRIO)" -lt "$prioridad" ]; then
  falla "LimitRTPRIO=$(valor LimitRTPRIO) is below the threads' real-time priority '$prioridad'"
fi

if [ "$(valor Type)" != notify ] || [ "$(valor NotifyAccess)" != main ]; then
  falla "Type=$(valor Type), NotifyAccess=$(valor NotifyAccess): not notify and main"
fi
vigilancia=$(valor WatchdogSec)
if ! [[ "$vigilancia" =~ ^[0-9]+$ ]] || [ "$vigilancia" -le 5 ]; then
  falla "WatchdogSec=$vigilancia: not a number of seconds above the transmitter watchdog's 5"
fi

directorio=$(valor WorkingDirectory)
read -r -a entorno <<<"$(sed -n 's/^Environment=//p' "$tmp/brisalto.service" | tr '\n' ' ')"
read -r -a orden <<<"$(valor ExecStart)"
restart=$(valor Restart)
read -r -a sinReinicio <<<"$(sed -n 's/^RestartPreventExitStatus=//p' "$tmp/brisalto.service" | tr '\n' ' ')"
senal=$(valor KillSignal)
plazo=$(valor TimeoutStopSec)

# Whether systemd starts the unit again after the program ended with exit
# status `estado`: Restart=always, or on-failure and a status other than 0
# and those of RestartPreventExitStatus.
seReinicia() {
  local s
  for s in "${sinReinicio[@]}"; do
    [ "$s" = "$1" ] && return 1
  done
  [ "$restart" = always ] && return 0
  [ "$restart" = on-failure ] && [ "$1" -ne 0 ]
}

# README.md's table of exit statuses: each status, and whether the service
# starts the program again after it.
for caso in "0 no" "2 no" "3 si" "4 no" "255 si"; do
  read -r e esperado <<<"$caso"
  seReinicia "$e" && hecho=si || hecho=no
  if [ "$hecho" != "$esperado" ]; then
    falla "exit status $e: started again: $hecho, README.md's table says $esperado"
  fi
done

# The station's files: the simulated sound (silence in, the output into a
# file), a station file of the dialogs' initial choices.
preparar() {
  rm -f "$estacion"/*.txt "$estacion"/*.raw "$estacion"/*.wav
  printf '[sound]\ndigi_card = SIMU\nsim_output = %s/salida.wav\n%b' "$estacion" "${2:-}" >"$etc/allegro.cfg"
  printf '[estacion]\n%b' "$1" >"$etc/estacion.ini"
}

# The unit's ExecReload for the program `pid`, then a wait (up to 10 s) for
# the status line of the reload.
recargar() {
  local limite
  read -r -a recarga <<<"$(valor ExecReload | sed "s/\\\$MAINPID/$1/")"
  "${recarga[@]}" || falla "ExecReload ${recarga[*]}: status $?"
  limite=$((SECONDS + 10))
  while ! grep -q ' recargado ' "$tmp/stdout" && kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $limite ]; do
    sleep 0.1
  done
}

# The program as the unit starts it; its exit status. `fin` set: sent that
# signal once its first status line is out (after the unit's reload, with
# `conRecarga` set), then given TimeoutStopSec.
correr() {
  local fin=${1:-} conRecarga=${2:-} pid limite
  # The run before's lines would be taken for this one's.
  rm -f "$tmp/stdout" "$tmp/stderr"
  (cd "$directorio" && exec env "${entorno[@]}" "${orden[@]}" </dev/null >"$tmp/stdout" 2>"$tmp/stderr") &
  pid=$!
  if [ -n "$fin" ]; then
    limite=$((SECONDS + 30))
    while [ ! -s "$tmp/stdout" ] && kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $limite ]; do
      sleep 0.1
    done
    [ -n "$conRecarga" ] && recargar "$pid"
    kill -s "$fin" "$pid" 2>/dev/null
    limite=$((SECONDS + ${plazo%s}))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -le $limite ]; do
      sleep 0.1
    done
    kill -s KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
}

preparar ''
correr "$senal"
estado=$?
if [ "$estado" -ne 0 ] || seReinicia "$estado"; then
  falla "stopped with $senal: status $estado; stderr: $(cat "$tmp/stderr")"
fi
if ! tail -n 1 "$tmp/stdout" | grep -q " terminado: $senal\$"; then
  falla "stopped with $senal: the last status line does not say so: $(cat "$tmp/stdout")"
fi

preparar ''
correr "$senal" recarga
estado=$?
if [ "$estado" -ne 0 ] || ! grep -q " recargado $etc/estacion.ini\$" "$tmp/stdout"; then
  falla "ExecReload: status $estado; stdout: $(cat "$tmp/stdout"); stderr: $(cat "$tmp/stderr")"
fi

preparar 'clave_que_no_existe = si\n'
correr
estado=$?
if [ "$estado" -eq 0 ] || seReinicia "$estado"; then
  falla "a station file that does not read: status $estado, started again: $(seReinicia "$estado" && echo yes || echo no)"
fi

preparar 'baliza = VOZ\n'
correr
estado=$?
if [ "$estado" -eq 0 ] || seReinicia "$estado"; then
  falla "voz.dat missing: status $estado, started again: $(seReinicia "$estado" && echo yes || echo no)"
fi

preparar '' "sim_input = $estacion/no_existe.wav\n"
correr
estado=$?
if [ "$estado" -eq 0 ] || ! seReinicia "$estado"; then
  falla "a fatal error: status $estado, not started again; stderr: $(cat "$tmp/stderr")"
fi
exit "$fallos"
