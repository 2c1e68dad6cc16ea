// A small datos.dat built in memory, every object of the layout with
// contents the tests can recognise, and a screen for them.
#pragma once

#include <allegro.h>

// Colours of the fixture pictures.
constexpr int COLOR_FUERA_FONDO = 99;  // object 1 outside its 640 x 480 area
constexpr int COLOR_PORTADA = 20;      // title picture quadrants: 20 to 23

// Quadrant colours of the repeater dialog backdrop (object 1).
extern const int coloresCuadrantes[4];

// Pattern of the video dialog backdrop (object 0, 400 x 250).
int ColorFondoVideo(int x, int y);

// Pattern of the dashboard picture (object 6, 64 x 48).
int ColorTablero(int x, int y);

// Status picture n: its solid colour.
int ColorEstado(int n);

DATAFILE *CrearDatosPrueba();
void DestruirDatosPrueba(DATAFILE *datos);

// Sets an 8-bit windowed mode of ancho x alto and the matching anchoX,
// altoY, with the library's timer running (it moves the retrace counter the
// retrace waits wait for), as the program has it. Returns the library's
// result.
int PonerModo(int ancho, int alto);

// The palette entry as the tests compare it.
bool MismoColor(const RGB &a, const RGB &b);
