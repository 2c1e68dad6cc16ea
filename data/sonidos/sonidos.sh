#!/usr/bin/env bash
# The other sounds of the datafiles and the demo station, made with sox and
# espeak-ng.
# Usage: sonidos.sh sintonia|prueba|llamada DESTINO
#   sintonia: the title jingle (datos.dat), an arpeggio closing on a chord;
#   prueba:   the setup utility's test sample (setup.dat);
#   llamada:  a spoken call for the demo station, 2 s of silence before and
#             8 s after, 11025 Hz 16-bit mono.
set -eu
que=$1
destino=$2
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT

nota() {   # nota FICHERO INICIO DURACION NOTA
  sox -n -r 22050 -c 1 -b 16 "$1" synth "$3" pluck "$4" fade 0 "$3" "$(echo "$3" | awk '{print $1*0.8}')" pad "$2" 0
}

case $que in
  sintonia)
    nota "$trabajo/1.wav" 0.00 1.9 C4
    nota "$trabajo/2.wav" 0.16 1.7 E4
    nota "$trabajo/3.wav" 0.32 1.6 G4
    nota "$trabajo/4.wav" 0.48 1.5 C5
    nota "$trabajo/5.wav" 0.80 1.6 E5
    nota "$trabajo/6.wav" 0.80 1.6 G5
    nota "$trabajo/7.wav" 0.80 1.6 C6
    sox -m "$trabajo"/[1-7].wav -r 22050 -b 8 -e unsigned -c 1 "$destino" norm -2 fade 0 2.4 0.4
    ;;
  prueba)
    espeak-ng -v es -s 150 -w "$trabajo/voz.wav" "Prueba de sonido de Brisalto."
    sox -n -r 22050 -c 1 -b 16 "$trabajo/tono.wav" synth 0.35 sine 880 fade 0.01 0.35 0.05 vol 0.5
    sox "$trabajo/voz.wav" -r 22050 "$trabajo/voz22.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse
    sox "$trabajo/tono.wav" "$trabajo/voz22.wav" -r 22050 -b 8 -e unsigned -c 1 "$destino" norm -1
    ;;
  llamada)
    espeak-ng -v es -s 140 -w "$trabajo/voz.wav" \
      "Aquí E A cuatro B R I, probando el repetidor Brisalto. ¿Me recibe alguien? Cambio."
    sox "$trabajo/voz.wav" -r 11025 -b 16 -e signed -c 1 "$destino" \
      silence 1 0.01 1% reverse silence 1 0.01 1% reverse norm -3 pad 2 8
    ;;
  *)
    echo "sonidos.sh: no sé hacer $que" >&2
    exit 1
    ;;
esac
