// Dialog backdrops, dashboard and status pictures.
#pragma once

struct BITMAP;

extern BITMAP *videoTemporal;
extern BITMAP *capturaPantalla;

void FondoDialogoVideo();
void FondoDialogoRepetidor();
void CrearBitmapsTrabajo();
void DestruirBitmapsTrabajo();
void MuestraTablero();
// Shows status picture n unless it is already on the screen.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void MostrarVideo(int n);
// The beacon's transmission: on the screen the transmit picture (status
// picture 4), on the console the line "baliza" rather than "transmision".
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void MostrarVideoBaliza();
// The screen was cleared or redrawn: the next status picture is drawn
// whatever it is.
void OlvidarImagenEstado();
