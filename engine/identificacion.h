// When the station identifies itself: the rules, and nothing else. The
// engine tells them what happened (a transmission that ended, a signal
// heard, an identification sent) and asks them whether an identification is
// due; it sends it itself (engine/reproduccion.cpp). Every time is the
// seconds counter's.
//
// - An identification is owed from each playback or direct keying that
//   carried none, until one is sent.
// - Once the interval (minutosIdentificacion) has passed since the last one
//   (or since the start), it is added at the end of the playback or direct
//   keying under way, before the release, or, while Listening and owed, sent
//   as a transmission of its own.
// - Owed, and nothing received or transmitted for silencioIdentificacion
//   seconds since the last transmission: sent as a transmission of its own
//   (the closing identification).
// - A beacon always ends with one (the engine asks nothing for it).
// - With no callsign nothing is ever due.
#pragma once

// Owed: a playback or direct keying carried none since the last one.
extern int identificacionDebida;
// When the last identification was sent (the cycle's start before the first
// one), and when the station last transmitted or heard a signal.
extern int segIdentificacion;
extern int segActividad;

// TRUE when the station has a callsign.
int HayIdentificacion();

// The cycle starts: nothing owed, the interval and the quiet counted from
// `ahora`.
void PrepararIdentificacion(int ahora);

// A block above the threshold was heard.
void SenalRecibida(int ahora);
// A playback or direct keying ends without an identification.
void TransmisionSinIdentificacion();
// An identification starts.
void IdentificacionEmpezada(int ahora);
// The transmitter was released.
void TransmisionTerminada(int ahora);

// A playback or direct keying is about to end: TRUE when the identification
// goes at its end, before the release (the interval has passed).
int IdentificarAlFinal(int ahora);
// Listening: TRUE when an identification is owed and is to be sent now as a
// transmission of its own (the interval has passed, or the quiet time).
int IdentificarAhora(int ahora);
