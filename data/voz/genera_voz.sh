#!/usr/bin/env bash
# Builds voz.dat: every line of the voices table spoken in Spanish with
# espeak-ng, trimmed of silence, normalised and turned by sox into an 8-bit
# unsigned mono WAV at 22050 Hz, then grabbed as a sample, in table order.
# Usage: genera_voz.sh TABLA TRABAJO DESTINO
set -eu
tabla=$1
trabajo=$2
destino=$3
aqui=$(cd "$(dirname "$0")" && pwd)
rm -rf "$trabajo"
mkdir -p "$trabajo"
objetos=()
while IFS='|' read -r indice nombre texto; do
  case $indice in ''|'#'*) continue ;; esac
  crudo="$trabajo/$nombre.crudo.wav"
  wav="$trabajo/$nombre.wav"
  espeak-ng -v es -s 145 -w "$crudo" "$texto"
  sox "$crudo" -r 22050 -b 8 -e unsigned -c 1 "$wav" \
    silence 1 0.01 1% reverse silence 1 0.01 1% fade t 0.02 reverse \
    fade t 0.005 norm -1 pad 0 0.04
  objetos+=("SAMP:$wav")
done <"$tabla"
"$aqui/../construir_datafile.sh" "$destino" "${#objetos[@]}" "${objetos[@]}"
