// The library's mixer as our back ends use it: always mixed in stereo 16-bit
// (the library's mono mixing writes past its buffer) and then turned into the
// device's format; the voice functions of a DIGI_DRIVER; the master volume.
#pragma once

#include <allegro.h>

// Starts the library's mixer for periods of `framesPeriodo` frames at
// `frecuencia` Hz. `voces`: in, the voices asked for; out, those available.
// 0 on success.
int IniciarMezcla(int frecuencia, int framesPeriodo, int *voces);

// Stops the mixer (after the mixing thread has ended).
void CerrarMezcla();

// Mixes one period into `destino` as `canales` (1 or 2) channels of `bits`
// (8: unsigned; 16: signed little-endian). Mono is left plus right, clipped.
void MezclarPeriodo(void *destino, int canales, int bits);

// Bytes of one period in that format.
int BytesPeriodo(int canales, int bits);

// Fills the voice and volume methods of `controlador` with the mixer's.
void PonerFuncionesMezcla(DIGI_DRIVER *controlador);

// Whether a voice started on the mixer is still sounding (started, not
// stopped, not at its end). While none is, the output is silence and a
// mixing thread need not mix.
bool VocesSonando();

// Sleeps until the CLOCK_MONOTONIC instant `hasta`, until a voice starts or
// until DespertarMezcla is called, whichever comes first: a thread resting
// through silence mixes a voice from the moment it starts.
void DormirMezclaHasta(struct timespec hasta);

// Ends the current (or the next) DormirMezclaHasta at once.
void DespertarMezcla();

// The output volume. The library multiplies each voice's volume by its master
// volume (set_volume) before our driver sees it, so a program that sets both
// to the operator's value V would sound at V*V/255 (silence for small V).
// Our drivers take the master volume over instead: a voice sounds at the
// lower of its own volume and the master volume.
int VolumenMaestroMezcla();
