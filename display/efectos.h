// Level-meter effects drawn in the meter strip.
#pragma once

struct BITMAP;

void MostrarPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap);
