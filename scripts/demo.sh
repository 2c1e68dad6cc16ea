#!/usr/bin/env bash
# Installs what is missing, builds the program and its datafiles (not the
# tests nor the benchmarks) and starts Brisalto on the demo station: the
# simulated sound back end fed with a generated spoken call, with no sound
# card and no radio. What went on the air is left in
# build/demo/transmitido.wav.
#
# With an X display the program starts with its two option dialogs (close
# both with Ctrl+A, press any key to end): the call is recorded and played
# back on the air. Without one it runs as a station from a station file of
# the dialogs' initial choices (repeater mode, VOX): no dialogs, status
# lines on the terminal as the call is heard, recorded and played back; it
# ends after 30 seconds.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" -DBRISALTO_TESTS=OFF -DBRISALTO_BENCH=OFF

demo=$top/build/demo
run=$top/build/run
mkdir -p "$demo"
cp "$run/brisalto" "$run"/*.dat "$demo/"
cat > "$demo/allegro.cfg" <<CFG
[sound]
digi_card = SIMU
sim_input = llamada.wav
sim_output = transmitido.wav
CFG
cat > "$demo/estacion.ini" <<INI
[estacion]
# Every key left out takes the option dialogs' initial choice: repeater
# mode, PTT by VOX (no serial port), no beacon, LOG TXT and LOG RAW off
# (log.txt holds its header line alone and grabar.raw stays empty).
INI
cd "$demo"
if [ -n "${DISPLAY:-}" ]; then
  ./brisalto || true
  echo "Transmitted audio: $demo/transmitido.wav (play it with: play $demo/transmitido.wav)"
else
  echo "No X display: running the station file estacion.ini for 30 seconds (Ctrl+C ends it sooner)."
  timeout -s TERM 30 ./brisalto --estacion estacion.ini || true
  echo "Transmitted audio: $demo/transmitido.wav (play it with: play $demo/transmitido.wav)"
fi
