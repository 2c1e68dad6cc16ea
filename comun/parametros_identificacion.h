// The station's identification: its callsign and how and when it is sent,
// and the courtesy tone. Only a station file sets them; with no callsign
// the station never identifies.
#pragma once

// A callsign: 3 to 16 of A-Z, 0-9 and '/', kept in upper case.
constexpr int INDICATIVO_MIN = 3;
constexpr int INDICATIVO_MAX = 16;

// What an identification sends: Morse, the recorded voice, or both (Morse
// first).
constexpr int IDENTIFICACION_CW = 1;
constexpr int IDENTIFICACION_VOZ = 2;
constexpr int IDENTIFICACION_CW_VOZ = IDENTIFICACION_CW | IDENTIFICACION_VOZ;

// "" when the station has no callsign.
extern char indicativo[INDICATIVO_MAX + 1];
extern int modoIdentificacion;
// Minutes between two identifications while the station is used.
extern int minutosIdentificacion;
// Seconds of quiet after the last transmission before the closing one.
extern int silencioIdentificacion;
// Morse speed (words per minute) and pitch (Hz).
extern int cwPpm;
extern int cwTonoHz;
// TRUE: a short tone at the end of each playback, before the release.
extern int tonoCortesia;

// The built-in values: no callsign, Morse, 10 minutes, 30 s, 20 wpm at
// 800 Hz, no courtesy tone.
void RestablecerParametrosIdentificacion();
