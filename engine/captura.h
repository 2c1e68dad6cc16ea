// Audio capture and signal detection.
#pragma once

#include "engine/detectores.h"

extern int radioSample;
extern int estereoSample;
extern int tamBuffer;
extern int tamAnterior;
extern unsigned char *bufferSonido;
extern int numBytes;
extern int media;
extern int valor;
extern int j;

// Reads one block into bufferSonido; numBytes gets the result.
int LeerBloque();

// 16-bit fold (when bitsSample is 16) and level of the block in
// bufferSonido; sets media.
void CalcularMedia();

// The block in bufferSonido, its level read, for the detectors.
Bloque BloqueCapturado();

// Restart after a playback or beacon with full duplex off; a changed block
// size is fatal.
void ReiniciarCaptura();
