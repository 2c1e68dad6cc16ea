// The station's own CTCSS tone (ctcss_tx_hz) under everything it
// transmits: a library sample of the sine, a whole number of its periods
// long, looped by a voice of its own from the keying to the release, at
// ctcss_tx_nivel percent of full scale (the voice at full volume).
#pragma once

struct SAMPLE;

// The looped sample, NULL when the station sends no tone.
extern SAMPLE *muestraTonoCtcssTx;

// At the engine start, at the mixer's rate `frecuencia`; nothing without a
// tone to send. FALSE when there is no memory for it.
int CrearTonoCtcssTx(int frecuencia);
// Stops it first when sounding.
void DestruirTonoCtcssTx();

// Right after each keying; nothing without the tone or when it sounds.
void EmpezarTonoCtcssTx();
// Right after each release.
void PararTonoCtcssTx();
int TonoCtcssTxSonando();
