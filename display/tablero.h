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
void MostrarVideo(int n);
