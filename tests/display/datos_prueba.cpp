/*
 * Builds in memory a graphics datafile whose pixels and palettes the tests can predict.
 * CrearDatosPrueba fills a 15-entry array with bitmaps, four palettes, a sample and the end mark,
 * using one static painter for each kind of picture. ColorFondoVideo and ColorTablero are both the
 * painting rule and the expected value, so a test can compute a pixel instead of storing it.
 * DestruirDatosPrueba frees by index and so depends on the same layout.
 */
#include "datos_prueba.h"

#include <cstdlib>

#include "comun/parametros.h"

constexpr int coloresCuadrantes[4] = {10, 11, 12, 13};

// Status pictures of different sizes (object index, width, height, colour).
struct ImagenEstado {
   int objeto;
   int ancho;
   int alto;
   int color;
};

// Ordered by status number, not by object. Each colour is 30 plus the object index, so a pixel of
// 37 shows that object 7 was drawn.
constexpr ImagenEstado imagenesEstado[5] = {
   {7, 44, 32, 37},  // reception
   {4, 36, 28, 34},  // standby
   {5, 30, 20, 35},  // penalty
   {8, 20, 16, 38},  // end
   {3, 40, 30, 33},  // transmit
};

int ColorFondoVideo(int x, int y)
{
   // Cells of 10 x 10 starting at 1, so colour 0 never appears; the far corner (399, 249) gives 1
   // + 39 + 24 = 64.
   return 1 + (x / 10 + y / 10) % 200;
}

int ColorTablero(int x, int y)
{
   // The largest value, at (63, 47), is 126, which fits an 8-bit pixel.
   return 16 + x + y;
}

int ColorEstado(int n)
{
   return imagenesEstado[n].color;
}

bool MismoColor(const RGB &a, const RGB &b)
{
   return a.r == b.r && a.g == b.g && a.b == b.b;
}

static BITMAP *Liso(int ancho, int alto, int color)
{
   // The depth is given explicitly, so the current colour depth does not matter.
   BITMAP *b = create_bitmap_ex(8, ancho, alto);
   clear_to_color(b, color);
   return b;
}

static BITMAP *FondoVideo()
{
   BITMAP *b = create_bitmap_ex(8, 400, 250);
   for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
         putpixel(b, x, y, ColorFondoVideo(x, y));
   return b;
}

// 700 x 500: four quadrants over its 640 x 480 area, another colour beyond.
static BITMAP *FondoRepetidor()
{
   BITMAP *b = Liso(700, 500, COLOR_FUERA_FONDO);
   rectfill(b, 0, 0, 319, 239, coloresCuadrantes[0]);
   rectfill(b, 320, 0, 639, 239, coloresCuadrantes[1]);
   rectfill(b, 0, 240, 319, 479, coloresCuadrantes[2]);
   rectfill(b, 320, 240, 639, 479, coloresCuadrantes[3]);
   return b;
}

static BITMAP *Portada()
{
   BITMAP *b = create_bitmap_ex(8, 32, 20);
   rectfill(b, 0, 0, 15, 9, COLOR_PORTADA);
   rectfill(b, 16, 0, 31, 9, COLOR_PORTADA + 1);
   rectfill(b, 0, 10, 15, 19, COLOR_PORTADA + 2);
   rectfill(b, 16, 10, 31, 19, COLOR_PORTADA + 3);
   return b;
}

static BITMAP *Tablero()
{
   BITMAP *b = create_bitmap_ex(8, 64, 48);
   for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
         putpixel(b, x, y, ColorTablero(x, y));
   return b;
}

// Palette k (9 to 12) puts its mark in one component; entries 240 to 255
// are never grey.
static RGB *Paleta(int k)
{
   RGB *p = (RGB *)malloc(sizeof(PALETTE));
   for (int i = 0; i < PAL_SIZE; i++) {
      // For k = 9, entry 250 has 250 % 64 = 58 and becomes (58, 5, 7).
      p[i].r = (k == 9 || k == 12) ? i % 64 : 0;
      p[i].g = (k == 10) ? i % 64 : 63 - i % 64;
      p[i].b = (k == 11) ? i % 64 : 7;
      p[i].filler = 0;
   }
   return p;
}

DATAFILE *CrearDatosPrueba()
{
   DATAFILE *datos = (DATAFILE *)calloc(15, sizeof(DATAFILE));
   for (int i = 0; i < 9; i++)
      datos[i].type = DAT_BITMAP;
   datos[0].dat = FondoVideo();
   datos[1].dat = FondoRepetidor();
   datos[2].dat = Portada();
   datos[6].dat = Tablero();
   // These five objects fill slots 3, 4, 5, 7 and 8, which the pictures above leave empty.
   for (const ImagenEstado &e : imagenesEstado)
      datos[e.objeto].dat = Liso(e.ancho, e.alto, e.color);
   for (int i = 9; i <= 12; i++) {
      datos[i].type = DAT_PALETTE;
      datos[i].dat = Paleta(i);
   }
   datos[13].type = DAT_SAMPLE;
   datos[13].dat = create_sample(8, FALSE, 11025, 100);
   datos[14].type = DAT_END;
   return datos;
}

void DestruirDatosPrueba(DATAFILE *datos)
{
   for (int i = 0; i < 9; i++)
      destroy_bitmap((BITMAP *)datos[i].dat);
   for (int i = 9; i <= 12; i++)
      free(datos[i].dat);
   destroy_sample((SAMPLE *)datos[13].dat);
   free(datos);
}

int PonerModo(int ancho, int alto)
{
   install_timer();
   // The depth must be set before set_gfx_mode, which creates the screen with it.
   set_color_depth(8);
   anchoX = ancho;
   altoY = alto;
   return set_gfx_mode(GFX_AUTODETECT_WINDOWED, ancho, alto, 0, 0);
}
