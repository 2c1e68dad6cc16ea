// The receiver's carrier-detect line (COS): a modem-status line of the PTT's
// serial line wired to the receiver's squelch output. With one chosen, a
// block counts as heard only while the line says the receiver hears a
// carrier. Only a station file sets it; with none the station hears as
// without it.
#pragma once

// cos's values, in the order of nombresCos: no line, CTS, DCD (the carrier
// detect, TIOCM_CAR) or DSR.
constexpr int COS_NO = 0;
constexpr int COS_CTS = 1;
constexpr int COS_DCD = 2;
constexpr int COS_DSR = 3;
constexpr int LINEAS_COS = 4;
// "no", "CTS", "DCD", "DSR": the station file's values and the names the
// status lines give.
extern const char *const nombresCos[LINEAS_COS];

// The line chosen (COS_NO for none).
extern int lineaCos;
// TRUE when the line is low while the receiver hears a carrier (and high
// while it does not).
extern int cosInvertido;

// The line's bit among the modem-status bits TIOCMGET gives; 0 for COS_NO.
int BitLineaCos(int linea);

// The built-in values: no line, not inverted.
void RestablecerParametrosCos();
