// Dashboard picture, 640 x 480, stretched to the screen in every mode.
//
// The meter strip (320 x 94, never scaled) sits at (200, 152) at 640 wide
// and at (0, 52) at 320 wide, where it spans the whole width. In picture
// rows it covers 152..245 (640 x 480), 182..295 (640 x 400), 104..291
// (320 x 240) and 124..350 (320 x 200). Whatever lies there becomes the
// strip's background, so rows 104..355 are one uniform display screen: a
// dark teal surface with a graticule whose lines repeat every 32 columns and
// 24 rows. Those steps are kept whole by every stretch (640 to 320 keeps
// even columns; 480 to 400, 240 and 200 repeat their pattern of kept rows
// every 6, 2 and 12 rows), so each line looks the same as every other.
//
// The effects that grey the background map index c to 240 + (c >> 4): the
// surface (129..135) turns grey 248, the minor lines (168) 250 and the
// major lines and marks (177) 251, so the grey version still shows the
// graticule.
//
// The header ends with a light edge at rows 100..102: screen row 42 at
// 320 x 200, below the 38-row status picture at (10, 1), and row 50 at
// 320 x 240, above the strip.
#include "data/arte/arte.h"

constexpr int pantallaArriba = 104, pantallaAbajo = 355;
constexpr int pasoX = 32, pasoY = 24;

constexpr int colorLinea = ACERO_0 + 7;   // minor graticule line
constexpr int colorMayor = ACERO_0 + 16;  // major line and marks

static void Cabecera(BITMAP *b)
{
   GradienteVertical(b, 0, 0, 639, 99, ACERO_0, ACERO_N, 0.30f, 0.12f);
   // Lower edge: three light rows and a dark one.
   rectfill(b, 0, 100, 639, 102, ACERO_0 + 24);
   hline(b, 0, 103, 639, COL_NEGRO);
   // Name and what this is, right of where the status picture lies at
   // either width (screen columns 10..159, picture columns up to 319 at
   // 320 wide).
   int ancho = AnchoTextoGrande("Brisalto", 2);
   TextoGrande(b, "Brisalto", 620 - ancho, 12, 2, ORO_0, ORO_N, COL_NEGRO, COL_NEGRO);
   TextoGrande(b, "v1.2.1B", 620 - AnchoTextoGrande("v1.2.1B", 1), 54, 1, GRIS_0 + 9, 7, -1, COL_NEGRO);
   TextoGrande(b, "REPETIDOR DE VOZ", 620 - AnchoTextoGrande("REPETIDOR DE VOZ", 1), 74, 1, CIAN_0 + 18, 14, -1,
               COL_NEGRO);
}

// Lines start at column 8 and row 150, so at 640 x 480 the strip
// (200, 152)-(519, 245) lies between major lines on all four sides; every
// fifth column line and every fourth row line is major.
static int Resto(int a, int paso)
{
   return ((a % paso) + paso) % paso;
}
static int Celda(int a, int origen, int paso)
{
   return (a - origen - Resto(a - origen, paso)) / paso;
}
static int EnLineaVertical(int x)
{
   return Resto(x - 8, pasoX) < 2;
}
static int EnLineaHorizontal(int y)
{
   return Resto(y - 150, pasoY) < 3;
}
static int MayorVertical(int x)
{
   return Resto(Celda(x, 8, pasoX), 5) == 0;
}
static int MayorHorizontal(int y)
{
   return Resto(Celda(y, 150, pasoY), 4) == 0;
}

// Display screen: dark teal, a little brighter towards its middle rows, the
// graticule over it and short marks across the major lines.
static void Pantalla(BITMAP *b)
{
   int alto = pantallaAbajo - pantallaArriba;
   for (int y = pantallaArriba; y <= pantallaAbajo; y++) {
      float d = (float)(y - pantallaArriba) / alto - 0.5f;
      float t = 0.15f - d * d * 0.4f;
      for (int x = 0; x < 640; x++) {
         int color = ColorRampa(CIAN_0, 15, t, x, y);
         if (EnLineaVertical(x))
            color = MayorVertical(x) ? colorMayor : colorLinea;
         else if (EnLineaHorizontal(y))
            color = MayorHorizontal(y) ? colorMayor : colorLinea;
         _putpixel(b, x, y, color);
      }
   }
   set_clip_rect(b, 0, pantallaArriba, 639, pantallaAbajo);
   for (int y = 150 - 2 * pasoY; y <= pantallaAbajo; y += pasoY)
      for (int x = 8; x < 640; x += pasoX) {
         if (MayorVertical(x))
            rectfill(b, x - 5, y, x + 6, y + 2, colorMayor);
         if (MayorHorizontal(y))
            rectfill(b, x, y - 4, x + 1, y + 6, colorMayor);
      }
   set_clip_rect(b, 0, 0, 639, 479);
}

// Key of the five status pictures' colours, with their captions, in text
// large enough to read when the dashboard is squeezed to 320 x 200.
static void Leyenda(BITMAP *b, int y)
{
   static constexpr struct {
      const char *texto;
      int base, cuantos;
   } estados[] = {
      {"RECEPCION", VERDE_0, VERDE_N}, {"EN ESPERA", CIAN_0, 16},         {"SANCION", ORO_0, ORO_N},
      {"FIN", ACERO_0, ACERO_N},       {"TRANSMITIENDO", ROJO_0, ROJO_N},
   };
   int x = 24, fila = y;
   for (int i = 0; i < 5; i++) {
      if (i == 3) {
         x = 24;
         fila += 26;
      }
      rectfill(b, x - 2, fila - 2, x + 17, fila + 17, COL_NEGRO);
      GradienteVertical(b, x, fila, x + 15, fila + 15, estados[i].base, estados[i].cuantos, 0.95f, 0.55f);
      x += 24 + TextoGrande(b, estados[i].texto, x + 24, fila, 1, GRIS_0 + 9, 7, -1, COL_NEGRO) + 28;
   }
}

static void Pie(BITMAP *b)
{
   hline(b, 0, pantallaAbajo + 1, 639, COL_NEGRO);
   rectfill(b, 0, pantallaAbajo + 2, 639, pantallaAbajo + 4, ACERO_0 + 24);
   GradienteVertical(b, 0, pantallaAbajo + 5, 639, 479, ACERO_0, ACERO_N, 0.12f, 0.30f);
   Leyenda(b, 372);
   rectfill(b, 16, 425, 623, 426, ACERO_0 + 4);
   rectfill(b, 16, 427, 623, 428, ACERO_0 + 18);
   TextoGrande(b, "Una tecla detiene el repetidor", 24, 444, 1, CIAN_0 + 18, 14, -1, COL_NEGRO);
}

BITMAP *Tablero()
{
   BITMAP *b = create_bitmap_ex(8, 640, 480);
   Cabecera(b);
   Pantalla(b);
   Pie(b);
   return b;
}
