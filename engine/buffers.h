// Recording sample (repeater mode) and chunk store (raw recording).
#pragma once

struct SAMPLE;

extern SAMPLE *sonidoRepe;
extern int contBufferRepe;
extern int mulBitsSample;

// Blocks the chunk store holds before they are written out.
constexpr int BLOQUES_ARRAY_BUFFER = 10;

struct ArrayBuffer {
   unsigned char contador;  // blocks held, 0..10
   unsigned char *datos;    // room for 10 blocks, NULL if not allocated
};
extern ArrayBuffer arrayBuffer;

// Creates sonidoRepe and fills it with silence; FALSE on failure.
int CrearSonidoRepe();
void RellenarSilencioRepe();
void EmpezarGrabacionRepe();
void AnadirBloqueRepe();
// Recorded length in samples.
int LongitudGrabadaRepe();
void DestruirSonidoRepe();

void InicializaArrayBuffer(int tam);
int MeterArrayBuffer(unsigned char *bloque, int tam);
void VaciarBuffer();
void EliminaArrayBuffer();
