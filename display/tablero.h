// Dialog backdrops, dashboard and status pictures.
#pragma once

#include "comun/salidas_estado.h"

struct BITMAP;

extern BITMAP *videoTemporal;
extern BITMAP *capturaPantalla;

void FondoDialogoVideo();
void FondoDialogoRepetidor();
void CrearBitmapsTrabajo();
void DestruirBitmapsTrabajo();
void MuestraTablero();
// Shows status picture n (0..4) unless it is already on the screen.
void MostrarVideo(int n);
// The dashboard as a state output (comun/salidas_estado), for a run with a
// screen: each status picture shown, the beacon as the transmit picture.
extern const SalidaEstado salidaTablero;
// The screen was cleared or redrawn: the next status picture is drawn
// whatever it is.
void OlvidarImagenEstado();
