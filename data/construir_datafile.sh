#!/usr/bin/env bash
# Builds a datafile with the library's `dat` tool, objects in the order given.
# Usage: construir_datafile.sh DESTINO CUANTOS TIPO:ARCHIVO [TIPO:ARCHIVO...]
# TIPO is BMP (8-bit bitmap), PAL (the image's palette), SAMP, FONT, MIDI or
# DATA. The object's name is its file name in capitals with '.' as '_'.
# `dat` sorts objects by name unless -n0 is given on every call, and
# truncates its target when it fails: the file is built aside, checked for
# CUANTOS objects and only then moved into place.
set -eu
destino=$1
cuantos=$2
shift 2
tmp="$destino.tmp"
rm -f "$tmp"
for objeto in "$@"; do
  tipo=${objeto%%:*}
  archivo=${objeto#*:}
  case $tipo in
    BMP) opciones=(-t BMP -bpp 8) ;;
    PAL|SAMP|FONT|MIDI|DATA) opciones=(-t "$tipo") ;;
    *) echo "construir_datafile: tipo desconocido $tipo" >&2; exit 1 ;;
  esac
  # -s1 leaves out the grabber's own information object; names stay.
  if ! dat -n0 -s1 -a "${opciones[@]}" "$tmp" "$archivo" >"$tmp.log" 2>&1; then
    cat "$tmp.log" >&2
    rm -f "$tmp" "$tmp.log"
    exit 1
  fi
done
# Listing only: with -n0 `dat -l` would write the file again, unstripped.
hay=$(dat -l "$tmp" 2>/dev/null | grep -c '^- ' || true)
rm -f "$tmp.log"
if [ "$hay" -ne "$cuantos" ]; then
  echo "construir_datafile: $destino tendria $hay objetos, no $cuantos" >&2
  rm -f "$tmp"
  exit 1
fi
mv -f "$tmp" "$destino"
