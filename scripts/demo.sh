#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Brisalto on the demo
# station: the simulated sound back end fed with a generated spoken call, so
# a reception is recorded and replayed with no sound card and no radio. The
# transmitted audio is left in build/demo/transmitido.wav.
#
# With an X display the program starts with its two option dialogs (close
# both with Ctrl+A, press any key to end). Without one it starts with an
# argument: no dialogs, built-in defaults (direct keying), status lines on
# the terminal; it ends after 30 seconds or on Enter.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build"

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
cd "$demo"
if [ -n "${DISPLAY:-}" ]; then
  ./brisalto || true
else
  echo "No X display: starting without dialogs for 30 seconds (Enter ends it sooner)."
  timeout -s TERM 30 ./brisalto demo || true
fi
echo "Transmitted audio: $demo/transmitido.wav (play it with: play $demo/transmitido.wav)"
