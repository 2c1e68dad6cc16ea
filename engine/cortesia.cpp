/*
 * Builds a one-beep and a two-beep sample ahead of time and plays the one the caller's flag picks.
 * tonoCortesia gates both the creation and the playing.
 */
#include "engine/cortesia.h"

#include <allegro.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "engine/reproduccion.h"
#include "engine/tono.h"

SAMPLE *sonidoCortesia = NULL;
SAMPLE *sonidoCortesiaTope = NULL;

constexpr int HZ_CORTESIA = 1000;
constexpr int HZ_CORTESIA_TOPE = 500;
constexpr int MS_PITIDO = 120;
constexpr int MS_ENTRE_PITIDOS = 80;

// `pitidos` beeps of `hz`.
static SAMPLE *CrearPitidos(int pitidos, int hz, int frecuencia)
{
   std::vector<Tramo> tramos;
   long inicio = 0;
   for (int k = 0; k < pitidos; k++) {
      // Two beeps run from 0 to 120 ms and from 200 to 320 ms.
      tramos.push_back({inicio, inicio + MuestrasEnMs(MS_PITIDO, frecuencia)});
      inicio = tramos.back().fin + MuestrasEnMs(MS_ENTRE_PITIDOS, frecuencia);
   }
   // Needs at least one beep. The length leaves room for a ramp after the last one and drops its
   // trailing gap.
   long largo = tramos.back().fin + MuestrasEnMs(MS_RAMPA_TONO, frecuencia);
   return CrearTonoManipulado(tramos, largo, hz, frecuencia);
}

int CrearTonosCortesia(int frecuencia)
{
   if (!tonoCortesia)
      return TRUE;
   sonidoCortesia = CrearPitidos(1, HZ_CORTESIA, frecuencia);
   sonidoCortesiaTope = CrearPitidos(2, HZ_CORTESIA_TOPE, frecuencia);
   // One missing sample fails the whole; the other stays allocated until DestruirTonosCortesia.
   return (sonidoCortesia != NULL && sonidoCortesiaTope != NULL) ? TRUE : FALSE;
}

void DestruirTonosCortesia()
{
   DestruirMuestra(&sonidoCortesia);
   DestruirMuestra(&sonidoCortesiaTope);
}

void SonarCortesia(int tope)
{
   if (tonoCortesia)
      ReproducirSonidoVoz(tope ? sonidoCortesiaTope : sonidoCortesia, volumenMaestro);
}
