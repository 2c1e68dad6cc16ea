// Generated audio for the tone squelch's tests, in fractions of full scale,
// and an independent measure of a tone in it.
#pragma once

#include <cstddef>
#include <vector>

// A sine of `hz` and `amplitud` from sample `desde` to `hasta` (exclusive)
// added to `senal`.
void SumarTono(std::vector<double> *senal, double hz, double amplitud, int frecuencia, size_t desde, size_t hasta);

// Speech-like audio added to `senal`: six partials from 440 to 2450 Hz
// (those under 0.45 of the rate), a syllabic envelope (3.3 Hz) and a little
// white noise; `pico` its peak.
void SumarHabla(std::vector<double> *senal, double pico, int frecuencia);

// As a capture hands it out: unsigned `bits`-bit samples, 16 bits low byte
// first.
std::vector<unsigned char> Muestras(const std::vector<double> &senal, int bits);

// The amplitude (fraction of full scale) of `hz` in `muestras` samples of
// `datos` (unsigned, `bits` bits) from `desde` on: a DFT bin over them.
double AmplitudEn(const std::vector<unsigned char> &datos, int bits, size_t desde, size_t muestras, double hz,
                  int frecuencia);
