// Title picture, 640 x 480: the program's name and version over the
// station's mountain with its tower on the air.
#include "data/arte/arte.h"

BITMAP *Portada()
{
   BITMAP *b = create_bitmap_ex(8, 640, 480);
   CieloNocturno(b, 479, 31);
   Montanas(b, 300, 90, 0.8f, 32);
   Torre(b, 500, 420, 210, 60);
   Ondas(b, 500, 174, 22, 16, 6, CIAN_0 + 6, 26);
   Montanas(b, 400, 50, 0.35f, 33);
   int ancho = AnchoTextoGrande("Brisalto", 3);
   TextoGrande(b, "Brisalto", (640 - ancho) / 2, 40, 3, ORO_0, ORO_N, COL_NEGRO, COL_NEGRO);
   TextoGrande(b, "v1.2.1B", 64, 124, 2, GRIS_0 + 6, 10, COL_NEGRO, COL_NEGRO);
   // Texts in 16 x 16 glyphs, still readable with every other column
   // dropped on a 320-wide screen.
   TextoGrande(b, "CONTROLADOR DE", 64, 172, 1, CIAN_0 + 18, 14, -1, COL_NEGRO);
   TextoGrande(b, "REPETIDOR DE VOZ", 64, 194, 1, CIAN_0 + 18, 14, -1, COL_NEGRO);
   const char *pie = "Estacion de radioaficionado";
   TextoGrande(b, pie, (640 - AnchoTextoGrande(pie, 1)) / 2, 446, 1, GRIS_0 + 8, 7, -1, COL_NEGRO);
   return b;
}
