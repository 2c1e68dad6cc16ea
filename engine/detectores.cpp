/*
 * Keeps the registered detectors as bare pointers, so each must outlive its registration, and
 * calls them in list order. Registration and feeding share the list without a lock.
 */
#include "engine/detectores.h"

#include <allegro.h>
#include <vector>

#include "engine/control_remoto.h"
#include "engine/nivel.h"
#include "engine/portadora.h"
#include "engine/subtono.h"

static std::vector<const Detector *> detectores;

void QuitarDetectores()
{
   detectores.clear();
}

void RegistrarDetector(const Detector *detector)
{
   detectores.push_back(detector);
}

void RegistrarDetectoresEstacion()
{
   QuitarDetectores();
   RegistrarDetector(&detectorNivel);
   RegistrarDetector(&detectorControlRemoto);
   RegistrarDetector(&detectorPortadora);
   RegistrarDetector(&detectorSubtono);
}

void PrepararDetectores()
{
   for (const Detector *d : detectores)
      if (d->preparar != NULL)
         d->preparar();
}

int AlimentarDetectores(const Bloque *bloque)
{
   for (const Detector *d : detectores)
      if (d->alimentar != NULL)
         d->alimentar(bloque);
   // Starts TRUE so that the first gate decides alone; with no gates, every block counts as above.
   int encima = TRUE;
   for (const Detector *d : detectores)
      if (d->veredicto != NULL)
         encima = d->veredicto(bloque, encima);
   return encima;
}
