// Keyed sine tones as library samples, played through the library's voices
// as voz.dat's are: the station's Morse identification and its courtesy
// tones.
#pragma once

#include <vector>

struct SAMPLE;

// Rise and fall of every tone: a raised cosine this long, so that keying
// makes no clicks.
constexpr int MS_RAMPA_TONO = 5;

// Peak level, as a fraction of full scale: -1 dBFS, the level voz.dat's
// voices are normalised to.
constexpr double NIVEL_TONO = 0.891;

// A stretch of key-down, in samples: the tone rises from `inicio` and falls
// from `fin`; at least MS_RAMPA_TONO long, and as long before the next.
struct Tramo {
   long inicio;
   long fin;
};

// A new 16-bit mono sample of `largo` samples at `frecuencia` Hz: a sine of
// `hz` keyed on during each stretch (in order, none overlapping), silence
// elsewhere. NULL when there is no memory for it.
SAMPLE *CrearTonoManipulado(const std::vector<Tramo> &tramos, long largo, int hz, int frecuencia);

// Samples at `frecuencia` Hz in `ms` milliseconds, rounded.
long MuestrasEnMs(double ms, int frecuencia);

// Destroys `*muestra`, if any, and leaves NULL in its place.
void DestruirMuestra(SAMPLE **muestra);
