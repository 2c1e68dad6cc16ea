// Drawing helpers: dithered ramps, bevels, a reproducible random source.
#include "data/arte/arte.h"

// Palette drawing built on one ordered-dither function and one shared random state. The gradients
// turn a pixel's position into a place on a ramp and let ColorRampa choose the index; its pattern
// depends on absolute x and y, so adjoining fills dither in step. Repeatable pictures depend on
// seeding first and then keeping the order of random calls.
static unsigned semillaActual = 1;

void SemillaAleatoria(unsigned semilla)
{
   semillaActual = semilla ? semilla : 1;
}

int Aleatorio(int maximo)
{
   semillaActual = semillaActual * 1103515245u + 12345u;
   // The high half is used because the low bits of such a generator repeat quickly.
   return maximo > 0 ? (int)((semillaActual >> 16) % (unsigned)maximo) : 0;
}

int ColorRampa(int base, int cuantos, float t, int x, int y)
{
   static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
   if (t < 0.0f)
      t = 0.0f;
   if (t > 1.0f)
      t = 1.0f;
   float pos = t * (cuantos - 1);
   int i = (int)pos;
   float resto = pos - i;
   // With cuantos 5 and t 0.6, pos is 2.4; 6.4 beats cells 0..5, so 6 pixels in 16 take step 3.
   if (resto * 16.0f > bayer[y & 3][x & 3] + 0.5f && i < cuantos - 1)
      i++;
   return base + i;
}

void GradienteVertical(BITMAP *b, int x1, int y1, int x2, int y2, int base, int cuantos, float t1, float t2)
{
   for (int y = y1; y <= y2; y++) {
      float t = y2 > y1 ? t1 + (t2 - t1) * (y - y1) / (y2 - y1) : t1;
      for (int x = x1; x <= x2; x++)
         putpixel(b, x, y, ColorRampa(base, cuantos, t, x, y));
   }
}

void GradienteHorizontal(BITMAP *b, int x1, int y1, int x2, int y2, int base, int cuantos, float t1, float t2)
{
   for (int x = x1; x <= x2; x++) {
      float t = x2 > x1 ? t1 + (t2 - t1) * (x - x1) / (x2 - x1) : t1;
      for (int y = y1; y <= y2; y++)
         putpixel(b, x, y, ColorRampa(base, cuantos, t, x, y));
   }
}

void Bisel(BITMAP *b, int x1, int y1, int x2, int y2, int grosor, int claro, int oscuro, int hundido)
{
   int arriba = hundido ? oscuro : claro;
   int abajo = hundido ? claro : oscuro;
   for (int i = 0; i < grosor; i++) {
      hline(b, x1 + i, y1 + i, x2 - i, arriba);
      vline(b, x1 + i, y1 + i, y2 - i, arriba);
      hline(b, x1 + i, y2 - i, x2 - i, abajo);
      vline(b, x2 - i, y1 + i, y2 - i, abajo);
   }
}
