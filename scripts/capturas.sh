#!/usr/bin/env bash
# Takes the README's screenshots again from the real program: runs the
# repeater-mode end-to-end test (about 100 s, under an X server of its own)
# and copies the two option dialogs with its choices, the dashboard during
# the first reception and the dashboard while that reception is played back
# into docs/capturas/.
# Usage: scripts/capturas.sh   (BUILD_DIR=<dir> builds and runs there)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$build"
"$top/tests/support/con_xvfb.sh" "$build/tests/e2e/e2e_repetidor"
artefactos=$build/tests/e2e/artefactos/repetidor
reproduccion=$(ls "$artefactos"/pantalla_*_estado4.png | head -n1)
destino=$top/docs/capturas
mkdir -p "$destino"
cp "$artefactos/dialogo_video.png" "$destino/dialogo_video.png"
cp "$artefactos/dialogo_repetidor.png" "$destino/dialogo_repetidor.png"
cp "$artefactos/tablero_recepcion.png" "$destino/tablero_recepcion.png"
cp "$reproduccion" "$destino/tablero_reproduccion.png"
echo "Screenshots in $destino"
