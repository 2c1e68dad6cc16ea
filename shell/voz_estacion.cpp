/*
 * Loads the recorded identification only when the station has a callsign and its mode includes
 * voice; otherwise it succeeds without reading the WAV. `error` is written on failure alone, cut
 * to `largo` bytes.
 */
#include "shell/voz_estacion.h"

#include <cstdio>
#include <string>

#include "engine/sonidos_identificacion.h"

int CargarVozEstacion(const char *fichero, const Estacion *estacion, char *error, size_t largo)
{
   if (estacion->indicativo[0] == '\0' || !(estacion->modoIdentificacion & IDENTIFICACION_VOZ))
      return TRUE;
   std::string causa;
   if (CargarVozIdentificacion(estacion->vozIdentificacion, &causa))
      return TRUE;
   snprintf(error, largo,
            "Fichero de estacion \"%s\": voz_identificacion = \"%s\" no se puede usar: %s; hace falta un WAV PCM de 8 "
            "o 16 bits, mono o estereo",
            fichero, estacion->vozIdentificacion, causa.c_str());
   return FALSE;
}
