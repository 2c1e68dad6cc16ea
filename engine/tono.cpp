/*
 * Synthesises sine tones shaped by key-down stretches, computing a continuous sine and scaling
 * each sample by the envelope of the current stretch.
 */
#include "engine/tono.h"

#include <allegro.h>
#include <cmath>

long MuestrasEnMs(double ms, int frecuencia)
{
   return std::lround(ms * frecuencia / 1000.0);
}

// The envelope of one stretch at sample `n`: rising over `rampa` samples from
// its start, falling over as many from its end.
static double Envolvente(const Tramo &tramo, long n, long rampa)
{
   if (n < tramo.inicio || n >= tramo.fin + rampa)
      return 0.0;
   if (n < tramo.inicio + rampa)
      return 0.5 - 0.5 * std::cos(M_PI * (double)(n - tramo.inicio) / (double)rampa);
   if (n < tramo.fin)
      return 1.0;
   return 0.5 + 0.5 * std::cos(M_PI * (double)(n - tramo.fin) / (double)rampa);
}

SAMPLE *CrearTonoManipulado(const std::vector<Tramo> &tramos, long largo, int hz, int frecuencia)
{
   SAMPLE *muestra = create_sample(16, FALSE, frecuencia, (int)largo);
   if (muestra == NULL)
      return NULL;
   unsigned short *datos = (unsigned short *)muestra->data;
   long rampa = MuestrasEnMs(MS_RAMPA_TONO, frecuencia);
   double paso = 2.0 * M_PI * hz / frecuencia;
   size_t t = 0;
   for (long n = 0; n < largo; n++) {
      // A stretch is left only after its fall, which runs `rampa` samples past `fin`. The index
      // never goes back, so the stretches must come in order.
      while (t < tramos.size() && n >= tramos[t].fin + rampa)
         t++;
      double nivel = (t < tramos.size()) ? Envolvente(tramos[t], n, rampa) : 0.0;
      double valor = NIVEL_TONO * 32767.0 * nivel * std::sin(paso * (double)n);
      // Unsigned samples rest at 32768; with the peak at 0.891 of 32767 the values stay within
      // 3573 and 61963, so the cast cannot wrap.
      datos[n] = (unsigned short)(32768 + std::lround(valor));
   }
   return muestra;
}

void DestruirMuestra(SAMPLE **muestra)
{
   if (*muestra != NULL)
      destroy_sample(*muestra);
   *muestra = NULL;
}
