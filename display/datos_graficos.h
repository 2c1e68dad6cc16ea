// datos.dat: the program's pictures, palettes and title sound, reached by
// index, and their loading.
#pragma once

struct DATAFILE;

// Objects of datos.dat.
constexpr int FONDO_VIDEO = 0;
constexpr int FONDO_REPETIDOR = 1;
constexpr int IMAGEN_PORTADA = 2;
constexpr int IMAGEN_TRANSMISION = 3;
constexpr int IMAGEN_ESPERA = 4;
constexpr int IMAGEN_SANCION = 5;
constexpr int IMAGEN_TABLERO = 6;
constexpr int IMAGEN_RECEPCION = 7;
constexpr int IMAGEN_FIN = 8;
constexpr int PALETA_VIDEO = 9;
constexpr int PALETA_REPETIDOR = 10;
constexpr int PALETA_PORTADA = 11;
constexpr int PALETA_TABLERO = 12;
constexpr int SONIDO_PORTADA = 13;
constexpr int NUMERO_OBJETOS = 14;

extern DATAFILE *datos_graficos;

// Loads datos.dat (the working directory's, else the installed one:
// RutaDatafile) and checks its layout; NULL when missing or malformed.
DATAFILE *CargarDatosGraficos(const char *nombre);
