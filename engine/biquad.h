// Second-order IIR sections (direct form I), designed from the usual
// bilinear-transform formulas: the tone decoder's low-pass and the replay's
// high-pass and notch.
#pragma once

struct Biquad {
   double b0, b1, b2, a1, a2;
   double x1, x2, y1, y2;
};

// Low-pass / high-pass at `hz` with quality `q` (a Butterworth section's);
// notch at `hz` whose stop band is hz / q wide. State cleared.
void BiquadPasoBajo(Biquad *f, double hz, double q, int frecuencia);
void BiquadPasoAlto(Biquad *f, double hz, double q, int frecuencia);
void BiquadMuesca(Biquad *f, double hz, double q, int frecuencia);

void LimpiarBiquad(Biquad *f);

inline double AplicarBiquad(Biquad *f, double x)
{
   double y = f->b0 * x + f->b1 * f->x1 + f->b2 * f->x2 - f->a1 * f->y1 - f->a2 * f->y2;
   f->x2 = f->x1;
   f->x1 = x;
   f->y2 = f->y1;
   f->y1 = y;
   return y;
}

// The two sections of a fourth-order Butterworth filter: their qualities.
constexpr double Q_BUTTERWORTH_1 = 0.54119610;
constexpr double Q_BUTTERWORTH_2 = 1.30656296;
