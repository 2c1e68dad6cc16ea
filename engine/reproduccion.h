// Playback of the recording, voice prompts and the beacon.
#pragma once

struct SAMPLE;
struct DATAFILE;

extern int vozRepe;
extern SAMPLE *sonidoAuxBaliza;
extern DATAFILE *datos_voz;

void ReproducirSonidoVoz(SAMPLE *sonido, int volumen);

// Index in voz.dat of the first / second number word for n, -1 for none.
int PrimeraPalabraNumero(int n);
int SegundaPalabraNumero(int n);

void ReproducirGrabacion();
void EnviarBaliza();
