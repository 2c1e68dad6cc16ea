// The tone squelch's decoder: whether a CTCSS tone is present in the received
// audio. The audio goes through a low-pass at 300 Hz; a DFT bin at the tone
// and one at each neighbouring standard tone (below and above) is summed over
// 20 ms segments, and a decision is taken at the end of each segment over the
// last 400 ms (a window whose resolution, 2.5 Hz, parts the closest standard
// tones: 67.0 / 69.3 Hz, 165.5 / 167.9 Hz).
//
// The tone is present when, over the window, its bin holds at least twice
// the power of either neighbour's, its power is at least a sixteenth of the
// band's (the low-passed audio's), its amplitude at least
// AMPLITUD_MINIMA_CTCSS, and over the last 100 ms it holds at least half the
// window's amplitude (a tone that has just gone does not open). Two such
// decisions in a row open the squelch: a tone alone in 140-250 ms, a tone
// 0.5 % off towards its closest standard neighbour in up to 400 ms. It
// closes after two decisions in a row in which the tone no longer holds as
// much as its neighbours over the window, or its amplitude over the last
// 100 ms has fallen under a quarter of the window's (12 dB): about 100 ms
// after the tone stops.
#pragma once

#include "engine/biquad.h"

constexpr int MS_SEGMENTO_CTCSS = 20;
constexpr int SEGMENTOS_VENTANA_CTCSS = 20;
constexpr int SEGMENTOS_CORTOS_CTCSS = 5;
// The tone and its standard neighbours.
constexpr int BINS_CTCSS = 3;
// In steps of the 8-bit sample (1/128 of full scale): about -42 dBFS.
constexpr double AMPLITUD_MINIMA_CTCSS = 1.0;

struct SegmentoCtcss {
   double re[BINS_CTCSS];
   double im[BINS_CTCSS];
   double energia;
};

struct DetectorCtcss {
   int muestrasSegmento;
   int bins;  // the tone first, then its neighbours
   double giroCos[BINS_CTCSS], giroSin[BINS_CTCSS];
   double fasorCos[BINS_CTCSS], fasorSin[BINS_CTCSS];
   Biquad pasoBajo[2];
   SegmentoCtcss actual;
   int enActual;
   SegmentoCtcss anillo[SEGMENTOS_VENTANA_CTCSS];
   int siguiente;
   int llenos;
   int abierto;
   int seguidos;
};

// For the standard tone `decimas` (tenths of a hertz) at `frecuencia` Hz:
// closed, its window empty.
void PrepararDetectorCtcss(DetectorCtcss *d, int decimas, int frecuencia);

// `muestras` samples, `paso` bytes apart, each an unsigned byte (128 the
// centre): the block as the level reads it (engine/captura.h).
void AlimentarDetectorCtcss(DetectorCtcss *d, const unsigned char *datos, int muestras, int paso);
