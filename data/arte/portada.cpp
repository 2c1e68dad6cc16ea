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
   TextoGrande(b, "Brisalto", (640 - ancho) / 2, 40, 3, ORO_0, ORO_N, COL_NEGRO,
               COL_NEGRO);
   TextoGrande(b, "v1.2.1B", 64, 124, 2, GRIS_0 + 6, 10, COL_NEGRO, COL_NEGRO);
   TextoAlto(b, "CONTROLADOR DE REPETIDOR DE VOZ", 66, 172, CIAN_0 + 28, COL_NEGRO);
   TextoPequenoCentrado(b, "Estacion repetidora de radioaficionado", 320, 456,
                        GRIS_0 + 11, COL_NEGRO);
   return b;
}
