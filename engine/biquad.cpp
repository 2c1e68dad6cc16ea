/*
 * Turns a frequency and quality into the coefficients that AplicarBiquad uses for each sample. The
 * three designs differ only in their numerators and share Poner, which divides by a0 and clears
 * the history, so redesigning a running filter drops its past samples.
 */
#include "engine/biquad.h"

#include <cmath>

void LimpiarBiquad(Biquad *f)
{
   f->x1 = f->x2 = f->y1 = f->y2 = 0.0;
}

// Coefficients b0 b1 b2 over a0 a1 a2, normalised by a0.
static void Poner(Biquad *f, double b0, double b1, double b2, double a0, double a1, double a2)
{
   f->b0 = b0 / a0;
   f->b1 = b1 / a0;
   f->b2 = b2 / a0;
   f->a1 = a1 / a0;
   f->a2 = a2 / a0;
   LimpiarBiquad(f);
}

void BiquadPasoBajo(Biquad *f, double hz, double q, int frecuencia)
{
   double w = 2.0 * M_PI * hz / frecuencia;
   double alfa = std::sin(w) / (2.0 * q);
   double c = std::cos(w);
   // The coefficients give unity gain at 0 Hz; hz must stay below half of frecuencia.
   Poner(f, (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alfa, -2.0 * c, 1.0 - alfa);
}

void BiquadPasoAlto(Biquad *f, double hz, double q, int frecuencia)
{
   double w = 2.0 * M_PI * hz / frecuencia;
   double alfa = std::sin(w) / (2.0 * q);
   double c = std::cos(w);
   Poner(f, (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alfa, -2.0 * c, 1.0 - alfa);
}

void BiquadMuesca(Biquad *f, double hz, double q, int frecuencia)
{
   double w = 2.0 * M_PI * hz / frecuencia;
   double alfa = std::sin(w) / (2.0 * q);
   double c = std::cos(w);
   Poner(f, 1.0, -2.0 * c, 1.0, 1.0 + alfa, -2.0 * c, 1.0 - alfa);
}
