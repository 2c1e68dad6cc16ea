// The DTMF decoder: the keys pressed on a telephone keypad, heard in the
// received audio, by the usual signalling tolerances: a key at least 40 ms
// long, at least 40 ms between keys, each tone within 1.5 % of its frequency
// taken and beyond 3.5 % refused, a twist (the column tone over the row tone)
// of 8 dB forward or 4 dB reverse taken, no keys heard in speech or music.
//
// Every MS_PASO_DTMF (8 ms, whatever the rate) a window closes: the last
// 16 ms under a Hann window (two steps, overlapping by one), with a DFT bin
// at each of the eight tones. Its main lobe is 125 Hz either side; two rows
// 73 Hz apart are 8 dB apart in each other's bin, the rows and the columns
// (268 Hz or more apart) over 40 dB. A window shows a key when:
// - in each group the strongest bin holds more than DOMINIO_DTMF (twice,
//   3 dB) the power of any other: a tone 1.5 % off towards its neighbour is
//   still 5.8 dB over it there, two tones of a group at once are not;
// - the weaker of the two tones has an amplitude of AMPLITUD_MINIMA_DTMF;
// - the column tone is at most GIRO_DIRECTO_DTMF_DB (10 dB) over the row
//   tone and at most GIRO_INVERSO_DTMF_DB (6 dB) under it: halfway between
//   the twists taken (8 and 4 dB) and those refused (12 and 8 dB);
// - the two tones hold PARTE_MINIMA_DTMF (70 %) of the window's power.
//   Speech and music spread theirs over many partials; two tones alone hold
//   all of it (84 % at the worst twist and 1.5 % off, a little less under
//   noise: 12 dB down still leaves 79 %). A window a tone fills only partly
//   holds less: 50 % when half, 70 % when 64 %.
// The window cannot tell 1.5 % from 3.5 % off (10 and 24 Hz at 697 Hz) by
// power alone: the frequency is measured from the phase. From one window
// to the next, a step later, a tone `d` Hz off its bin turns by 2 pi d times
// the step. Both tones must turn by at most TOLERANCIA_DTMF (2.5 %, halfway
// between 1.5 and 3.5 %) of their frequency from each window to the next,
// for the windows to count as one key. The phase tells frequencies apart
// only within 62.5 Hz of the bin; a tone farther off (up to 187.5 Hz, where
// it would seem within tolerance again) is at least 6 dB down in the bin,
// and 12 dB where it would seem within tolerance: its pair then holds too
// little of the power for the twist to be taken.
//
// A key is confirmed after VENTANAS_TONO_DTMF (4) windows in a row showing
// it and turning within tolerance. They span 40 ms: a key of 40 ms fills the
// middle three and at least three quarters of one of the outer ones; one of
// 28 ms or less cannot fill 64 % of both. It is released after
// VENTANAS_PAUSA_DTMF (4) windows in a row showing no key: a gap of 40 ms
// leaves at least four windows with under a quarter of tone; a gap of 19 ms
// or less leaves three at most with under 64 % of tone, the others still
// show the key. While a key is held no other is confirmed: the next key
// needs a gap.
#pragma once

constexpr int MS_PASO_DTMF = 8;
constexpr int VENTANAS_TONO_DTMF = 4;
constexpr int VENTANAS_PAUSA_DTMF = 4;
constexpr double DOMINIO_DTMF = 2.0;
constexpr double TOLERANCIA_DTMF = 0.025;
constexpr double GIRO_DIRECTO_DTMF_DB = 10.0;
constexpr double GIRO_INVERSO_DTMF_DB = 6.0;
constexpr double PARTE_MINIMA_DTMF = 0.70;
// In steps of the 8-bit sample (1/128 of full scale): about -36 dBFS.
constexpr double AMPLITUD_MINIMA_DTMF = 2.0;

// The four rows, then the four columns.
constexpr int TONOS_DTMF = 4;
constexpr int BINS_DTMF = 2 * TONOS_DTMF;
// Keys confirmed and not yet handed out: a key takes at least eight steps
// (64 ms) from the one before, so a block of 50 ms holds one at most, and
// one of a second no more than this many.
constexpr int COLA_DTMF = 16;

struct DecodificadorDtmf {
   int frecuencia;
   int muestrasPaso;
   int enPaso;
   double hz[BINS_DTMF];
   double giroCos[BINS_DTMF], giroSin[BINS_DTMF];
   double fasorCos[BINS_DTMF], fasorSin[BINS_DTMF];
   // The step being summed under the falling half of its window and the
   // rising half of the next; the rising half of the step before.
   double reBaja[BINS_DTMF], imBaja[BINS_DTMF], energiaBaja;
   double reSubeAhora[BINS_DTMF], imSubeAhora[BINS_DTMF], energiaSubeAhora;
   double reSube[BINS_DTMF], imSube[BINS_DTMF], energiaSube;
   // The last window closed and the one before it.
   double re[BINS_DTMF], im[BINS_DTMF], energia;
   double reAntes[BINS_DTMF], imAntes[BINS_DTMF];
   char teclaAntes;  // the key the window before showed, or 0
   int seguidas;     // windows in a row showing it, turning within tolerance
   char retenida;    // the key confirmed and not yet released, or 0
   int pausa;        // windows in a row showing no key while one is held
   char cola[COLA_DTMF];
   int enCola;
};

// Ready for audio at `frecuencia` Hz: no key held, no window begun.
void PrepararDecodificadorDtmf(DecodificadorDtmf *d, int frecuencia);

// `muestras` samples, `paso` bytes apart, each an unsigned byte (128 the
// centre): the block as the level reads it (engine/captura.h). Returns the
// key ('0'..'9', '*', '#', 'A'..'D') confirmed in this block, once per key
// press, or 0. A block that holds more keys hands out the first; the next
// calls (with or without samples) hand out the others in turn.
char AlimentarDecodificadorDtmf(DecodificadorDtmf *d, const unsigned char *datos, int muestras, int paso);
