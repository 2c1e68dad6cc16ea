// Palette fades of the title screen that an end request cuts short.
#pragma once

#include <allegro.h>

// Fades the screen's palette to `destino` at the library's slowest speed
// (64 steps, each shown at a retrace, as fade_from at speed 1 does), and
// stops at once, where it stands, when an end is requested.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void FundirSalvoFin(const RGB *destino);
