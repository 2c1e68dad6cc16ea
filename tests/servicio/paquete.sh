#!/usr/bin/env bash
# The Debian package, built, installed and purged on this machine: it builds
# (scripts/paquete.sh: dpkg-buildpackage, lintian without errors), holds
# what it should, installs with its user, groups and working directory,
# runs (--help; a station run in a directory without datafiles of its own
# finds the installed voz.dat; --comprobar-estacion passes on the installed
# station file), and on removal keeps the history, which a
# purge removes with the configuration. Only as root (as CI runs), and only
# on a machine where no brisalto package is installed; otherwise skipped.
# Usage: paquete.sh SOURCE_DIR
set -u
top=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package needs root (CI runs this test as root)"
  exit 77
fi
if dpkg-query -W -f='${Status}' brisalto 2>/dev/null | grep -q installed; then
  echo "skipped: a brisalto package is installed here, and this test would purge it"
  exit 77
fi
fallos=0
falla() {
  echo "$*"
  fallos=1
}
tmp=$(mktemp -d)
trap 'dpkg --purge brisalto >/dev/null 2>&1; rm -rf "$tmp"' EXIT

if ! paquete=$("$top/scripts/paquete.sh" 2>"$tmp/construccion"); then
  cat "$tmp/construccion"
  echo "scripts/paquete.sh failed"
  exit 1
fi
case $(basename "$paquete") in
  brisalto_*_"$(dpkg --print-architecture)".deb) ;;
  *) falla "the package's name: $(basename "$paquete")" ;;
esac

esperado='/etc/brisalto/allegro.cfg
/etc/brisalto/estacion.ini
/lib/systemd/system/brisalto.service
/lib/udev/rules.d/60-brisalto-cm108.rules
/usr/bin/brisalto
/usr/share/brisalto/datos.dat
/usr/share/brisalto/setup.dat
/usr/share/brisalto/voz.dat
/usr/share/doc/brisalto/README.md.gz
/usr/share/doc/brisalto/changelog.gz
/usr/share/doc/brisalto/copyright'
contenido=$(dpkg-deb -c "$paquete" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
if [ "$contenido" != "$esperado" ]; then
  falla "the package's files:"$'\n'"$contenido"$'\n'"expected:"$'\n'"$esperado"
fi
dpkg-deb -e "$paquete" "$tmp/control"
if [ "$(sort "$tmp/control/conffiles")" != $'/etc/brisalto/allegro.cfg\n/etc/brisalto/estacion.ini' ]; then
  falla "conffiles: $(cat "$tmp/control/conffiles")"
fi
if ! cmp -s <(dpkg-deb --fsys-tarfile "$paquete" | tar -xOf - ./lib/systemd/system/brisalto.service) \
  "$top/servicio/brisalto.service"; then
  falla "the package's unit is not servicio/brisalto.service"
fi

if ! dpkg -i "$paquete" >"$tmp/instalar" 2>&1; then
  cat "$tmp/instalar"
  echo "dpkg -i failed"
  exit 1
fi
if ! /usr/bin/brisalto --help >"$tmp/ayuda" 2>&1; then
  falla "/usr/bin/brisalto --help: $(cat "$tmp/ayuda")"
fi
for grupo in dialout audio; do
  id -nG brisalto 2>/dev/null | tr ' ' '\n' | grep -qx "$grupo" || falla "the user brisalto is not in $grupo: $(id brisalto 2>&1)"
done
[ "$(stat -c %U /var/lib/brisalto 2>&1)" = brisalto ] || falla "/var/lib/brisalto: $(ls -ld /var/lib/brisalto 2>&1)"

# A station run where the working directory has no datafiles: the installed
# voz.dat is read (beacon VOZ), the run goes on until SIGTERM, status 0.
mkdir "$tmp/estacion"
printf '[sound]\ndigi_card = SIMU\nsim_output = %s/salida.wav\n' "$tmp/estacion" >"$tmp/estacion/allegro.cfg"
printf '[estacion]\nbaliza = VOZ\n' >"$tmp/estacion/estacion.ini"
(cd "$tmp/estacion" && exec env ALLEGRO="$tmp/estacion" /usr/bin/brisalto --estacion estacion.ini \
  </dev/null >"$tmp/salida" 2>"$tmp/errores") &
pid=$!
limite=$((SECONDS + 30))
while [ ! -s "$tmp/salida" ] && kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $limite ]; do
  sleep 0.1
done
kill -s TERM "$pid" 2>/dev/null
wait "$pid"
estado=$?
if [ "$estado" -ne 0 ]; then
  falla "a station run on the installed voz.dat: status $estado: $(cat "$tmp/errores")"
fi

# The installed station checked by hand, as after editing it: without
# ALLEGRO the installed program reads the service's allegro.cfg. On a
# machine with no sound card (the package's ALSA default is missing) and
# the package's PTT by VOX it passes; nothing of a station run is touched.
mkdir "$tmp/comprobar"
(cd "$tmp/comprobar" && exec env -u ALLEGRO /usr/bin/brisalto --comprobar-estacion /etc/brisalto/estacion.ini \
  </dev/null >"$tmp/comprobada" 2>&1)
estado=$?
if [ "$estado" -ne 0 ]; then
  falla "brisalto --comprobar-estacion /etc/brisalto/estacion.ini: status $estado: $(cat "$tmp/comprobada")"
fi
grep -q '^Sonido (allegro.cfg /etc/brisalto/allegro.cfg): ' "$tmp/comprobada" ||
  falla "brisalto --comprobar-estacion did not read /etc/brisalto/allegro.cfg: $(cat "$tmp/comprobada")"
[ -z "$(ls -A "$tmp/comprobar")" ] || falla "brisalto --comprobar-estacion left files: $(ls -A "$tmp/comprobar")"

echo historia >/var/lib/brisalto/log-20260101-000000.txt
dpkg -r brisalto >/dev/null 2>&1 || falla "dpkg -r failed"
[ -f /var/lib/brisalto/log-20260101-000000.txt ] || falla "removing the package removed the history"
[ -f /etc/brisalto/estacion.ini ] || falla "removing the package removed the configuration"
[ ! -e /usr/bin/brisalto ] || falla "removing the package left /usr/bin/brisalto"
dpkg --purge brisalto >/dev/null 2>&1 || falla "dpkg --purge failed"
[ ! -e /var/lib/brisalto ] || falla "purging the package left /var/lib/brisalto"
[ ! -e /etc/brisalto ] || falla "purging the package left /etc/brisalto"
exit "$fallos"
