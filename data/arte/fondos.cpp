// Backdrops of the two option dialogs. Each keeps the corner where its
// dialog opens calm and dark, so that the dialog's light boxes stand out,
// and puts the scenery and the program's name where the dialog never is.
#include "data/arte/arte.h"

// The corner where a dialog opens, ancho x alto from (0, 0): a darker steel
// panel with a lit edge and a black shadow line.
static void PanelDelDialogo(BITMAP *b, int ancho, int alto)
{
   GradienteVertical(b, 0, 0, ancho - 1, alto - 1, ACERO_0, ACERO_N, 0.10f, 0.02f);
   vline(b, ancho, 0, alto, ACERO_0 + 20);
   hline(b, 0, alto, ancho, ACERO_0 + 20);
   vline(b, ancho + 1, 0, alto + 1, COL_NEGRO);
   hline(b, 0, alto + 1, ancho + 1, COL_NEGRO);
}

// Video dialog backdrop, 320 x 200: the dialog covers (0, 0)-(167, 146).
BITMAP *FondoDialogoVideo()
{
   BITMAP *b = create_bitmap_ex(8, 320, 200);
   CieloNocturno(b, 199, 11);
   Montanas(b, 150, 40, 0.75f, 12);
   Torre(b, 262, 186, 92, 30);
   Ondas(b, 262, 80, 14, 10, 4, CIAN_0 + 8, 22);
   Montanas(b, 176, 22, 0.35f, 13);
   PanelDelDialogo(b, 172, 152);
   // Name and version.
   int ancho = AnchoTextoGrande("Brisalto", 1);
   TextoGrande(b, "Brisalto", 246 - ancho / 2, 10, 1, ORO_0, ORO_N, COL_NEGRO, -1);
   TextoPequenoCentrado(b, "v1.2.1B", 246, 31, GRIS_0 + 13, COL_NEGRO);
   // What this screen is for.
   TextoPequeno(b, "OPCIONES DE VIDEO", 8, 162, CIAN_0 + 28, COL_NEGRO);
   TextoPequeno(b, "Y SONIDO", 8, 172, CIAN_0 + 28, COL_NEGRO);
   TextoPequeno(b, "Ctrl+A: Aceptar", 8, 188, GRIS_0 + 11, COL_NEGRO);
   return b;
}

// Repeater dialog backdrop, 640 x 480, stretched to the screen: the dialog
// covers (1, 1)-(331, 88) of the screen, that is the top left corner at
// 640 wide and nearly the whole top half at 320 wide.
BITMAP *FondoDialogoRepetidor()
{
   BITMAP *b = create_bitmap_ex(8, 640, 480);
   CieloNocturno(b, 479, 21);
   Montanas(b, 330, 70, 0.75f, 22);
   Torre(b, 520, 440, 250, 70);
   Ondas(b, 520, 146, 24, 18, 5, CIAN_0 + 8, 22);
   Montanas(b, 410, 40, 0.35f, 23);
   PanelDelDialogo(b, 340, 96);  // the dialog's corner at 640 x 480
   TextoGrande(b, "Brisalto", 40, 262, 2, ORO_0, ORO_N, COL_NEGRO, COL_NEGRO);
   TextoGrande(b, "OPCIONES DEL REPETIDOR", 44, 306, 1, CIAN_0 + 18, 14, -1, COL_NEGRO);
   TextoGrande(b, "v1.2.1B", 44, 440, 1, GRIS_0 + 9, 7, -1, COL_NEGRO);
   TextoGrande(b, "Ctrl+A: Aceptar", 200, 440, 1, GRIS_0 + 8, 6, -1, COL_NEGRO);
   return b;
}
