/*
 * Lets encima stand only while the block's level is strictly above umbral.
 */
#include "engine/nivel.h"

#include <cstddef>

#include "engine/ciclo.h"

static int NivelEncima(const Bloque *bloque, int encima)
{
   return encima && bloque->nivel > umbral;
}

const Detector detectorNivel = {"nivel", NULL, NULL, NivelEncima};
