// Dashboard picture, 640 x 480, stretched to the screen in every mode.
//
// The meter strip (320 x 94, never scaled) sits at (200, 152) at 640 wide
// and at (0, 52) at 320 wide, where it spans the whole width: in the
// picture that is rows 104..291 (320 x 240) or 124..350 (320 x 200). So a
// dark display band runs across rows 100..355 with nothing in it, and the
// frame of the 640 x 480 strip window is drawn only on columns and rows that
// the other stretches skip (odd columns at 320 wide; rows whose remainder by
// 12 is 5 or 11 at 200, 240 and 400 high), so in the other modes the strip's
// background stays clean.
#include "data/arte/arte.h"

static const int bandaArriba = 100, bandaAbajo = 355;

static int FilaOculta(int y)
{
   int r = y % 12;
   return r == 5 || r == 11;
}

// A rectangle whose horizontal sides lie on rows, and vertical sides on
// columns, that the 320-wide stretch skips: it shows only at 640 wide.
static void LineaVentana(BITMAP *b, int x1, int y1, int x2, int y2, int color)
{
   if (FilaOculta(y1)) hline(b, x1, y1, x2, color);
   if (FilaOculta(y2)) hline(b, x1, y2, x2, color);
   if (x1 & 1) vline(b, x1, y1, y2, color);
   if (x2 & 1) vline(b, x2, y1, y2, color);
}

// Double-line window around the strip at (200, 152)-(519, 245).
static void VentanaFranja(BITMAP *b)
{
   LineaVentana(b, 191, 143, 527, 257, CIAN_0 + 10);
   LineaVentana(b, 195, 149, 523, 251, CIAN_0 + 20);
}

static void Cabecera(BITMAP *b)
{
   GradienteVertical(b, 0, 0, 639, bandaArriba - 4, ACERO_0, ACERO_N, 0.30f, 0.14f);
   // Recess of the status picture at (10, 1).
   LineaVentana(b, 7, -1, 181, 53, COL_NEGRO);
   TextoPequenoCentrado(b, "ESTADO", 94, 60, ACERO_0 + 26, COL_NEGRO);
   int ancho = AnchoTextoGrande("Brisalto", 2);
   TextoGrande(b, "Brisalto", 620 - ancho, 12, 2, ORO_0, ORO_N, COL_NEGRO, COL_NEGRO);
   TextoGrande(b, "v1.2.1B", 620 - AnchoTextoGrande("v1.2.1B", 1), 54, 1, GRIS_0 + 9,
               7, -1, COL_NEGRO);
   TextoGrande(b, "REPETIDOR DE VOZ", 620 - AnchoTextoGrande("REPETIDOR DE VOZ", 1), 74,
               1, CIAN_0 + 18, 14, -1, COL_NEGRO);
   Bisel(b, 0, bandaArriba - 4, 639, bandaArriba - 1, 2, ACERO_0 + 24, ACERO_0 + 2, 0);
}

static int DentroVentana(int x, int y)
{
   return x >= 189 && x <= 529 && y >= 141 && y <= 259;
}

// A faint graticule around the strip window, also only at 640 wide.
static void Reticula(BITMAP *b)
{
   int color = CIELO_0 + 26;
   for (int y = bandaArriba + 1; y < bandaAbajo; y++)
      for (int x = 1; x < 640; x++) {
         int enFila = FilaOculta(y) && y % 24 == 11;
         int enColumna = (x & 1) && x % 32 == 15 && (y & 1);
         if ((enFila && (x & 3) == 1) || enColumna)
            if (!DentroVentana(x, y))
               putpixel(b, x, y, color);
      }
}

static void Banda(BITMAP *b)
{
   GradienteVertical(b, 0, bandaArriba, 639, bandaAbajo - 1, CIELO_0, 30, 0.15f, 0.55f);
   Reticula(b);
   VentanaFranja(b);
}

// Key of the five status pictures' colours, with their captions, in text
// large enough to read when the dashboard is squeezed to 320 x 200.
static void Leyenda(BITMAP *b, int y)
{
   static const struct { const char *texto; int base, cuantos; } estados[] = {
      {"RECEPCION", VERDE_0, VERDE_N}, {"EN ESPERA", CIAN_0, 16},
      {"SANCION", ORO_0, ORO_N}, {"FIN", ACERO_0, ACERO_N},
      {"TRANSMITIENDO", ROJO_0, ROJO_N},
   };
   int x = 24, fila = y;
   for (int i = 0; i < 5; i++) {
      if (i == 3) {
         x = 24;
         fila += 26;
      }
      GradienteVertical(b, x, fila, x + 15, fila + 15, estados[i].base,
                        estados[i].cuantos, 0.95f, 0.55f);
      rect(b, x - 1, fila - 1, x + 16, fila + 16, COL_NEGRO);
      x += 24 + TextoGrande(b, estados[i].texto, x + 24, fila, 1, GRIS_0 + 9, 7,
                            -1, COL_NEGRO) + 28;
   }
}

static void Pie(BITMAP *b)
{
   Bisel(b, 0, bandaAbajo, 639, bandaAbajo + 3, 2, ACERO_0 + 2, ACERO_0 + 24, 0);
   GradienteVertical(b, 0, bandaAbajo + 4, 639, 479, ACERO_0, ACERO_N, 0.14f, 0.30f);
   Leyenda(b, 372);
   hline(b, 16, 426, 623, ACERO_0 + 8);
   hline(b, 16, 427, 623, ACERO_0 + 20);
   TextoGrande(b, "Una tecla detiene el repetidor", 24, 444, 1, CIAN_0 + 18, 14,
               -1, COL_NEGRO);
}

BITMAP *Tablero()
{
   BITMAP *b = create_bitmap_ex(8, 640, 480);
   Cabecera(b);
   Banda(b);
   Pie(b);
   return b;
}
