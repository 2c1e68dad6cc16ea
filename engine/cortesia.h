// The courtesy tone: at the end of each playback, just before the release,
// it tells users the channel is free; a different one after a reception cut
// at TX TOPE. Library samples made at the engine start, played as voice
// prompts at VOL.
#pragma once

struct SAMPLE;

// One short high beep; two low ones after TX TOPE. NULL when not in use.
extern SAMPLE *sonidoCortesia;
extern SAMPLE *sonidoCortesiaTope;

// Both tones at the output's rate `frecuencia`, when tonoCortesia is on.
// FALSE without memory.
int CrearTonosCortesia(int frecuencia);
void DestruirTonosCortesia();

// The tone, when tonoCortesia is on: `tope` TRUE after a reception cut at
// TX TOPE. A key or an end request cuts it short.
void SonarCortesia(int tope);
