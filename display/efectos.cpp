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

// Rows of the strip each column of the effect changes: desde to hasta - 1.
struct Tramo {
   int desde;
   int hasta;
};

// The rows each column changes for byte b of the block.
static Tramo TramoColumna(int efecto, int b)
{
   int fila = FilaNivel(b);
   if (efecto == TRANSPA1 || efecto == DEGRADA1)
      return {0, fila};
   return {fila, ALTO_FRANJA};
}

// The transparent and gradient effects, row by row: each row is read once
// and written once (selecting a row of the bitmap costs a call into the
// library, which per pixel was most of a frame's time). A pixel turned to
// grey depends on itself alone, so the order of the rows does not matter.
static void PintarTramos(int efecto, BITMAP *bitmap, const Tramo *tramos)
{
   unsigned char fila[ANCHO_FRANJA];
   bool gris = efecto == TRANSPA1 || efecto == TRANSPA2;

   for (int y = 0; y < ALTO_FRANJA; y++) {
      unsigned long linea;
      if (gris) {
         linea = bmp_read_line(bitmap, y);
         for (int x = 0; x < ANCHO_FRANJA; x++)
            fila[x] = Gris(bmp_read8(linea + x));
      } else
         for (int x = 0; x < ANCHO_FRANJA; x++)
            fila[x] = Degradado(y);
      linea = bmp_write_line(bitmap, y);
      for (int x = 0; x < ANCHO_FRANJA; x++)
         if (y >= tramos[x].desde && y < tramos[x].hasta)
            bmp_write8(linea + x, fila[x]);
   }
   bmp_unwrite_line(bitmap);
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
   }
}

void ComponerPlugin(int efecto, unsigned char *bloque, int longitud, BITMAP *bitmap)
{
   int paso = longitud / ANCHO_FRANJA;
   int x;

   blit(capturaPantalla, bitmap, 0, 0, 0, 0, capturaPantalla->w, capturaPantalla->h);
   if (efecto >= TRANSPA1 && efecto <= DEGRADA2) {
      Tramo tramos[ANCHO_FRANJA];
      for (x = 0; x < ANCHO_FRANJA; x++)
         tramos[x] = TramoColumna(efecto, bloque[x * paso]);
      PintarTramos(efecto, bitmap, tramos);
      return;
   }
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
