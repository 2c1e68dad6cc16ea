// Generated audio for the DTMF decoder's tests, in fractions of full scale
// added to a signal: keys of a telephone keypad (from a table of the tests'
// own), white noise, and long stretches of speech-like and music-like audio
// that hold no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The row and column frequencies of a key; false when it is not one.
bool FrecuenciasDtmf(char tecla, double *filaHz, double *columnaHz);

// A key from sample `desde` to `hasta` (exclusive): its row tone of
// `amplitud`, its column tone `giroDb` over it (negative: under it), each
// tone at `factorFila` / `factorColumna` times its frequency.
struct Pulsacion {
   char tecla = '1';
   double amplitud = 0.2;
   double giroDb = 0.0;
   double factorFila = 1.0;
   double factorColumna = 1.0;
};
void SumarDtmf(std::vector<double> *senal, const Pulsacion &p, int frecuencia, size_t desde, size_t hasta);

// Gaussian white noise of root mean square `rms` over the whole signal.
void SumarRuidoBlanco(std::vector<double> *senal, double rms, uint32_t semilla);

// Speech: syllables of vowels from a formant table (three resonances over a
// glottal pulse train), the voice's pitch gliding within each syllable and
// between voices from 85 to 300 Hz, a syllabic envelope, hissed consonants
// and pauses between words; scaled to peak at `pico`.
void SumarVoz(std::vector<double> *senal, double pico, int frecuencia, uint32_t semilla);

// Music: chords of one to four notes from C3 to C6 and a melody over them,
// each note with its harmonics (bright, hollow or soft timbres, some with
// vibrato) under 0.45 of the rate, struck and decaying; scaled to peak at
// `pico`.
void SumarMusica(std::vector<double> *senal, double pico, int frecuencia, uint32_t semilla);
