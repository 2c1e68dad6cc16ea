// Text drawn from the library's 8x8 font: enlarged and smoothed with the
// Scale2x rule, or doubled in height for an 8x16 look.
#include "data/arte/arte.h"

// Mask of the text: 1 where a glyph pixel is, 0 elsewhere.
static BITMAP *MascaraTexto(const char *texto)
{
   // An empty text still gets a mask one pixel wide, left blank.
   int ancho = text_length(font, texto);
   BITMAP *m = create_bitmap_ex(8, ancho > 0 ? ancho : 1, text_height(font));
   clear_bitmap(m);
   textout_ex(m, font, texto, 0, 0, 1, -1);
   return m;
}

// Reads outside the mask count as empty, which lets the scaling and outline code look past the
// edges; _getpixel itself checks no bounds.
static int Pixel(BITMAP *m, int x, int y)
{
   if (x < 0 || y < 0 || x >= m->w || y >= m->h)
      return 0;
   return _getpixel(m, x, y);
}

// Scale2x: doubles the mask, rounding the diagonal steps of the strokes.
static BITMAP *Escala2x(BITMAP *m)
{
   BITMAP *d = create_bitmap_ex(8, m->w * 2, m->h * 2);
   for (int y = 0; y < m->h; y++) {
      for (int x = 0; x < m->w; x++) {
         int bb = Pixel(m, x, y - 1), dd = Pixel(m, x - 1, y);
         int ee = Pixel(m, x, y), ff = Pixel(m, x + 1, y);
         int hh = Pixel(m, x, y + 1);
         int e0 = ee, e1 = ee, e2 = ee, e3 = ee;
         // A corner takes its two adjacent neighbours' value when they agree. With only the upper
         // and left neighbours set around an empty pixel, just e0 is filled. Equal opposite
         // neighbours leave the pixel a plain 2 x 2 block.
         if (bb != hh && dd != ff) {
            e0 = dd == bb ? dd : ee;
            e1 = bb == ff ? ff : ee;
            e2 = dd == hh ? dd : ee;
            e3 = hh == ff ? ff : ee;
         }
         _putpixel(d, 2 * x, 2 * y, e0);
         _putpixel(d, 2 * x + 1, 2 * y, e1);
         _putpixel(d, 2 * x, 2 * y + 1, e2);
         _putpixel(d, 2 * x + 1, 2 * y + 1, e3);
      }
   }
   // The input mask is consumed, so TextoGrande can replace its pointer at each doubling without
   // leaking.
   destroy_bitmap(m);
   return d;
}

// Matches the width TextoGrande returns for non-empty text, so callers can centre or right-align
// first: 64 pixels at 3 doublings become 512.
int AnchoTextoGrande(const char *texto, int pasos)
{
   return text_length(font, texto) << pasos;
}

static int CercaDeMascara(BITMAP *m, int x, int y, int radio)
{
   // The + 1 shapes the brush: radius 1 covers the full 3 x 3 square, while radius 2 loses its
   // four corners.
   for (int dy = -radio; dy <= radio; dy++)
      for (int dx = -radio; dx <= radio; dx++)
         if (dx * dx + dy * dy <= radio * radio + 1 && Pixel(m, x + dx, y + dy))
            return 1;
   return 0;
}

// Draws shadow, outline and face in that order, since each may cover the one before. A negative
// borde or sombra skips that layer. The returned width excludes both.
int TextoGrande(BITMAP *b, const char *texto, int x, int y, int pasos, int base, int cuantos, int borde, int sombra)
{
   BITMAP *m = MascaraTexto(texto);
   for (int i = 0; i < pasos; i++)
      m = Escala2x(m);
   int radio = pasos >= 3 ? 2 : 1;
   int desplaza = pasos >= 3 ? 4 : 2;
   // The shadow uses the thickened shape, so it matches the outlined letter; the loops start
   // outside the mask to reach that margin.
   if (sombra >= 0)
      for (int j = -radio; j < m->h + radio; j++)
         for (int i = -radio; i < m->w + radio; i++)
            if (CercaDeMascara(m, i, j, radio))
               putpixel(b, x + i + desplaza, y + j + desplaza, sombra);
   if (borde >= 0)
      for (int j = -radio; j < m->h + radio; j++)
         for (int i = -radio; i < m->w + radio; i++)
            if (!Pixel(m, i, j) && CercaDeMascara(m, i, j, radio))
               putpixel(b, x + i, y + j, borde);
   for (int j = 0; j < m->h; j++) {
      float t = m->h > 1 ? 1.0f - (float)j / (m->h - 1) : 1.0f;
      for (int i = 0; i < m->w; i++) {
         if (!Pixel(m, i, j))
            continue;
         // A bright rim on the upper edge of every stroke.
         float brillo = Pixel(m, i, j - 1) ? t : 1.0f;
         putpixel(b, x + i, y + j, ColorRampa(base, cuantos, brillo, x + i, y + j));
      }
   }
   int ancho = m->w;
   destroy_bitmap(m);
   return ancho;
}

void TextoAlto(BITMAP *b, const char *texto, int x, int y, int color, int sombra)
{
   BITMAP *m = MascaraTexto(texto);
   for (int j = 0; j < m->h * 2; j++)
      for (int i = 0; i < m->w; i++)
         if (Pixel(m, i, j / 2)) {
            if (sombra >= 0)
               putpixel(b, x + i + 1, y + j + 1, sombra);
         }
   // A second pass, because a shadow pixel drawn later would otherwise overwrite the face of a
   // neighbouring stroke.
   for (int j = 0; j < m->h * 2; j++)
      for (int i = 0; i < m->w; i++)
         if (Pixel(m, i, j / 2))
            putpixel(b, x + i, y + j, color);
   destroy_bitmap(m);
}

void TextoPequeno(BITMAP *b, const char *texto, int x, int y, int color, int sombra)
{
   if (sombra >= 0)
      textout_ex(b, font, texto, x + 1, y + 1, sombra, -1);
   textout_ex(b, font, texto, x, y, color, -1);
}

void TextoPequenoCentrado(BITMAP *b, const char *texto, int cx, int y, int color, int sombra)
{
   TextoPequeno(b, texto, cx - text_length(font, texto) / 2, y, color, sombra);
}
