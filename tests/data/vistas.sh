#!/usr/bin/env bash
# Renders the artwork of datos.dat and setup.dat to PNG files for a person to
# look at. Usage: vistas.sh HERRAMIENTA DIR_RUN DIR_SALIDA
set -eu
herramienta=$1
run=$2
salida=$3
rm -rf "$salida"
mkdir -p "$salida"
"$herramienta" "$run/datos.dat" "$run/setup.dat" "$salida"
convertir=/usr/bin/convert
for bmp in "$salida"/*.bmp; do
  png=${bmp%.bmp}.png
  # Pictures of 320-wide screens are shown at twice their size.
  case $bmp in
    *320x*|*estados*) "$convertir" "$bmp" -scale 200% "$png" ;;
    *) "$convertir" "$bmp" "$png" ;;
  esac
  rm -f "$bmp"
done
ls "$salida"/*.png
