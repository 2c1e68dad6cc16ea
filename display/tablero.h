// datos.dat, dialog backdrops, dashboard and status pictures.
#pragma once

struct DATAFILE;
struct BITMAP;

extern DATAFILE *datos_graficos;
extern BITMAP *videoTemporal;
extern BITMAP *capturaPantalla;

// Loads datos.dat and checks its layout; NULL when missing or malformed.
DATAFILE *CargarDatosGraficos(const char *nombre);

void FondoDialogoVideo();
void FondoDialogoRepetidor();
void CrearBitmapsTrabajo();
void DestruirBitmapsTrabajo();
void MuestraTablero();
// Shows status picture n unless it is already on the screen.
void MostrarVideo(int n);
// The screen was cleared or redrawn: the next status picture is drawn
// whatever it is.
void OlvidarImagenEstado();
