// Pictures of setup.dat: the backdrop of the setup utility and the glyph
// grid of its font.
#include "data/arte/arte.h"

#include <cmath>

// 640 x 480, stretched over the screen; the dialogs open centred on it with
// dark buttons and dark labels, so the backdrop is light and quiet.
BITMAP *FondoSetup()
{
   BITMAP *b = create_bitmap_ex(8, 640, 480);
   // Light steel, brighter downwards, with faint radio waves spreading from
   // the lower right corner.
   for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++) {
         float t = 0.55f + 0.45f * y / 479;
         int d = (int)std::sqrt((float)((x - 600) * (x - 600) + (y - 520) * (y - 520)));
         if (d > 60 && (d - 60) % 34 < 3)
            t -= 0.07f;
         putpixel(b, x, y, ColorRampa(34, 46, t, x, y));
      }
   GradienteVertical(b, 0, 0, 639, 9, 34, 46, 0.0f, 0.0f);
   hline(b, 0, 10, 639, 34 + 30);
   GradienteVertical(b, 0, 462, 639, 479, 34, 46, 0.0f, 0.0f);
   hline(b, 0, 461, 639, 34 + 30);
   return b;
}

// Glyphs of the library's 8x8 font, sixteen to a row in 8x8 cells divided
// by colour 255, in two tones: white above and light steel below.
BITMAP *RejillaFuente(int primero, int ultimo)
{
   int cuantos = ultimo - primero + 1;
   int filas = (cuantos + 15) / 16;
   BITMAP *b = create_bitmap_ex(8, 16 * 9 + 1, filas * 9 + 1);
   clear_to_color(b, 255);
   BITMAP *celda = create_bitmap_ex(8, 8, 8);
   for (int i = 0; i < cuantos; i++) {
      char texto[8];
      usetc(texto + usetc(texto, primero + i), 0);
      clear_bitmap(celda);
      textout_ex(celda, font, texto, 0, 0, 1, -1);
      int x0 = 1 + (i % 16) * 9, y0 = 1 + (i / 16) * 9;
      for (int y = 0; y < 8; y++)
         for (int x = 0; x < 8; x++)
            putpixel(b, x0 + x, y0 + y, _getpixel(celda, x, y) ? (y < 4 ? 32 : 33) : 0);
   }
   destroy_bitmap(celda);
   return b;
}
