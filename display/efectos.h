// Level-meter effects drawn in the meter strip.
#pragma once

struct BITMAP;

// Composes the frame of one audio block in bitmap, waits for the retrace and
// copies it to the meter strip. Nothing happens with effect 0 or without the
// working bitmaps.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void MostrarPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap);

// The composing part of MostrarPlugin alone: the frame in bitmap, starting
// from capturaPantalla; nothing reaches the screen.
void ComponerPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap);
