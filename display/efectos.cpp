#include "display/efectos.h"

#include <allegro.h>

#include "display/franja.h"
#include "display/retrazado.h"
#include "display/tablero.h"
#include "comun/guardian.h"

constexpr int V_METER = 1;
constexpr int V_METER2 = 2;
constexpr int V_METER3 = 3;
constexpr int V_METER4 = 4;
constexpr int TRANSPA1 = 5;
constexpr int TRANSPA2 = 6;
constexpr int DEGRADA1 = 7;
constexpr int DEGRADA2 = 8;

// Row of a byte in the strip: 14 for 0, 46 for silence (128), 77 for 255.
static int FilaNivel(int b)
{
   return (b >> 2) + 14;
}

// Grey of the ramp for a byte or for a palette index.
static int Gris(int valor)
{
   return 240 + (valor >> 4);
}

static int Degradado(int fila)
{
   return 240 + ((fila >> 3) % 16);
}

static void PonerPunto(BITMAP *bitmap, int x, int fila, int color)
{
   bmp_write8(bmp_write_line(bitmap, fila) + x, color);
}

// Rows desde to hasta - 1 of column x turned to grey: every pixel is read
// before any is written.
static void GrisColumna(BITMAP *bitmap, int x, int desde, int hasta)
{
   unsigned char columna[ALTO_FRANJA];
   int j;

   for (j = desde; j < hasta; j++) {
      columna[j] = Gris(bmp_read8(bmp_read_line(bitmap, j) + x));
      bmp_unwrite_line(bitmap);
   }
   for (j = desde; j < hasta; j++) {
      PonerPunto(bitmap, x, j, columna[j]);
      bmp_unwrite_line(bitmap);
   }
}

// Rows desde to hasta - 1 of column x painted with the row gradient.
static void DegradadoColumna(BITMAP *bitmap, int x, int desde, int hasta)
{
   int j;

   for (j = desde; j < hasta; j++) {
      PonerPunto(bitmap, x, j, Degradado(j));
      bmp_unwrite_line(bitmap);
   }
}

static void DibujarColumna(int efecto, BITMAP *bitmap, int x, int b)
{
   int fila = FilaNivel(b);

   switch (efecto) {
   case V_METER:
      PonerPunto(bitmap, x, fila, 255);
      break;
   case V_METER2:
      PonerPunto(bitmap, x, fila, Gris(b));
      break;
   case V_METER3:
      vline(bitmap, x, ALTO_FRANJA, fila, 255);
      break;
   case V_METER4:
      vline(bitmap, x, ALTO_FRANJA, fila, Gris(b));
      break;
   case TRANSPA1:
      GrisColumna(bitmap, x, 0, fila);
      break;
   case TRANSPA2:
      GrisColumna(bitmap, x, fila, ALTO_FRANJA);
      break;
   case DEGRADA1:
      DegradadoColumna(bitmap, x, 0, fila);
      break;
   case DEGRADA2:
      DegradadoColumna(bitmap, x, fila, ALTO_FRANJA);
      break;
   }
}

void ComponerPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap)
{
   int paso = longitud / ANCHO_FRANJA;
   int x;

   blit(capturaPantalla, bitmap, 0, 0, 0, 0, capturaPantalla->w, capturaPantalla->h);
   for (x = 0; x < ANCHO_FRANJA; x++)
      DibujarColumna(efecto, bitmap, x, bloque[x * paso]);
   if (efecto == V_METER || efecto == V_METER2)
      bmp_unwrite_line(bitmap);
}

void MostrarPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap)
{
   if (efecto == 0 || bitmap == NULL || capturaPantalla == NULL)
      return;
   Latido("medidor de nivel");
   ComponerPlugin(efecto, bloque, longitud, bitmap);
   EsperarRetrazado();
   blit(bitmap, screen, 0, 0, FranjaX(), FranjaY(), bitmap->w, bitmap->h);
}
