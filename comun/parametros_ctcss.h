// Tone squelch (CTCSS): the tone a reception must carry and the tone the
// station sends under its own transmissions. Only a station file sets them;
// with neither the station hears and sends as without them.
#pragma once

// The standard CTCSS tones, in tenths of a hertz (670 is 67.0 Hz), rising.
constexpr int TONOS_CTCSS = 50;
extern const int tonosCtcss[TONOS_CTCSS];

// The tone a reception must carry, in tenths of a hertz; 0 for none.
extern int ctcssDecimas;

// The tone the station sends under everything it transmits, in tenths of a
// hertz (0 for none), and its level in percent of full scale.
extern int ctcssTxDecimas;
extern int ctcssTxNivel;
constexpr int CTCSS_TX_NIVEL_MIN = 1;
constexpr int CTCSS_TX_NIVEL_MAX = 30;

// "88.5" for 885: the tone as the standard's list writes it.
void TextoTonoCtcss(int decimas, char *texto, int largo);
// The place of a tone in tonosCtcss, -1 when it is none of them.
int IndiceTonoCtcss(int decimas);

// The built-in values: no tone heard or sent, a level of 10 %.
void RestablecerParametrosCtcss();
