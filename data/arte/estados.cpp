// The five status pictures, all ANCHO_ESTADO x ALTO_ESTADO: a lit panel in
// the state's own colour, an icon of its own shape and a Spanish caption,
// so the operator tells them apart at a glance and from across the room.
#include "data/arte/arte.h"

struct Estado {
   const char *titulo;
   const char *detalle;
   int base, cuantos;
};

constexpr Estado estados[] = {
   {"RECEPCION", "CANAL OCUPADO", VERDE_0, VERDE_N},  {"EN ESPERA", "ESCUCHANDO", CIAN_0, 16},
   {"SANCION", "TOPE SUPERADO", ORO_0, ORO_N},        {"FIN", "FIN DE TURNO", ACERO_0, ACERO_N},
   {"TRANSMITIENDO", "PTT ACTIVADO", ROJO_0, ROJO_N},
};

static int Tono(const Estado &e, float t, int x, int y)
{
   return ColorRampa(e.base, e.cuantos, t, x, y);
}

// Loudspeaker with sound waves: audio coming in.
static void IconoRecepcion(BITMAP *b, int cx, int cy, int c)
{
   rectfill(b, cx - 12, cy - 5, cx - 6, cy + 5, c);
   int cono[] = {cx - 6, cy - 5, cx + 1, cy - 12, cx + 1, cy + 12, cx - 6, cy + 5};
   polygon(b, 4, cono, c);
   for (int r = 7; r <= 15; r += 4) {
      arc(b, cx + 1, cy, itofix(256 - 36), itofix(36), r, c);
      arc(b, cx + 1, cy, itofix(256 - 36), itofix(36), r + 1, c);
   }
}

// Hourglass: waiting.
static void IconoEspera(BITMAP *b, int cx, int cy, int c)
{
   hline(b, cx - 11, cy - 15, cx + 11, c);
   hline(b, cx - 11, cy - 14, cx + 11, c);
   hline(b, cx - 11, cy + 14, cx + 11, c);
   hline(b, cx - 11, cy + 15, cx + 11, c);
   triangle(b, cx - 9, cy - 13, cx + 9, cy - 13, cx, cy, c);
   triangle(b, cx - 9, cy + 13, cx + 9, cy + 13, cx, cy, c);
}

// No-entry sign: new signal is ignored.
static void IconoSancion(BITMAP *b, int cx, int cy, int c, int fondo)
{
   circlefill(b, cx, cy, 15, c);
   circlefill(b, cx, cy, 11, fondo);
   int barra[] = {cx - 9, cy + 6, cx - 6, cy + 9, cx + 9, cy - 6, cx + 6, cy - 9};
   polygon(b, 4, barra, c);
}

// Tick in a ring: done.
static void IconoFin(BITMAP *b, int cx, int cy, int c, int fondo)
{
   circlefill(b, cx, cy, 15, c);
   circlefill(b, cx, cy, 12, fondo);
   for (int g = -2; g <= 1; g++) {
      line(b, cx - 7, cy + g, cx - 2, cy + 5 + g, c);
      line(b, cx - 2, cy + 5 + g, cx + 8, cy - 6 + g, c);
   }
}

// Antenna radiating to both sides: on the air.
static void IconoTransmision(BITMAP *b, int cx, int cy, int c)
{
   int mastil[] = {cx - 1, cy - 6, cx + 1, cy - 6, cx + 5, cy + 15, cx - 5, cy + 15};
   polygon(b, 4, mastil, c);
   circlefill(b, cx, cy - 8, 3, c);
   for (int r = 7; r <= 15; r += 4)
      for (int g = 0; g < 2; g++) {
         arc(b, cx, cy - 8, itofix(256 - 30), itofix(30), r + g, c);
         arc(b, cx, cy - 8, itofix(98), itofix(158), r + g, c);
      }
}

static void Icono(BITMAP *b, int estado, int cx, int cy, int c, int fondo)
{
   switch (estado) {
   case ESTADO_RECEPCION:
      IconoRecepcion(b, cx, cy, c);
      break;
   case ESTADO_ESPERA:
      IconoEspera(b, cx, cy, c);
      break;
   case ESTADO_SANCION:
      IconoSancion(b, cx, cy, c, fondo);
      break;
   case ESTADO_FIN:
      IconoFin(b, cx, cy, c, fondo);
      break;
   default:
      IconoTransmision(b, cx, cy, c);
      break;
   }
}

BITMAP *ImagenEstado(int estado)
{
   const Estado &e = estados[estado];
   int w = ANCHO_ESTADO, h = ALTO_ESTADO;
   BITMAP *b = create_bitmap_ex(8, w, h);
   // Panel: dark state colour, lighter towards the top, in a steel frame.
   for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
         putpixel(b, x, y, Tono(e, 0.55f - 0.35f * y / h, x, y));
   Bisel(b, 0, 0, w - 1, h - 1, 2, GRIS_0 + 13, GRIS_0 + 2, 0);
   Bisel(b, 2, 2, w - 3, h - 3, 1, Tono(e, 0.25f, 0, 0), Tono(e, 0.9f, 0, 0), 0);
   // Icon on a lit disc.
   int cx = 19, cy = h / 2;
   for (int r = 16; r > 0; r--)
      circlefill(b, cx, cy, r, Tono(e, 0.15f + 0.25f * r / 16, 0, 0));
   Icono(b, estado, cx, cy, Tono(e, 1.0f, 0, 0), Tono(e, 0.25f, 0, 0));
   TextoAlto(b, e.titulo, 40, 4, GRIS_0 + 15, COL_NEGRO);
   TextoPequeno(b, e.detalle, 40, 25, Tono(e, 1.0f, 0, 0), COL_NEGRO);
   return b;
}
