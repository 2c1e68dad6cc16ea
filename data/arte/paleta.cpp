// Palettes of the datafiles.
#include "data/arte/arte.h"

void Rampa(PALETTE pal, int desde, int cuantos, int r1, int g1, int b1, int r2, int g2, int b2)
{
   for (int i = 0; i < cuantos; i++) {
      float t = cuantos > 1 ? (float)i / (cuantos - 1) : 0.0f;
      pal[desde + i].r = (unsigned char)(r1 + (r2 - r1) * t + 0.5f);
      pal[desde + i].g = (unsigned char)(g1 + (g2 - g1) * t + 0.5f);
      pal[desde + i].b = (unsigned char)(b1 + (b2 - b1) * t + 0.5f);
   }
}

// Sixteen basic colours at 0..15, as the library's GUI and mouse pointer
// expect them (black at 0, white at 15). 12 is a dark red that reads well
// on the light dialog backgrounds.
static void ColoresBasicos(PALETTE pal)
{
   static constexpr unsigned char basicos[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0}, {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {44, 0, 0}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
   };
   for (int i = 0; i < 16; i++) {
      pal[i].r = basicos[i][0];
      pal[i].g = basicos[i][1];
      pal[i].b = basicos[i][2];
   }
}

void PaletaBase(PALETTE pal)
{
   ColoresBasicos(pal);
   // Night sky: black-blue at the zenith to a warm glow on the horizon.
   Rampa(pal, CIELO_0, 24, 0, 1, 5, 4, 8, 22);
   Rampa(pal, CIELO_0 + 24, 20, 5, 9, 24, 18, 14, 34);
   Rampa(pal, CIELO_0 + 44, 20, 20, 14, 34, 60, 34, 16);
   Rampa(pal, ORO_0, 12, 14, 6, 0, 52, 32, 4);
   Rampa(pal, ORO_0 + 12, 20, 54, 34, 5, 63, 61, 44);
   Rampa(pal, MONTE_0, MONTE_N, 1, 1, 4, 11, 12, 20);
   Rampa(pal, CIAN_0, 16, 0, 6, 12, 10, 36, 52);
   Rampa(pal, CIAN_0 + 16, 16, 12, 40, 56, 56, 63, 63);
   Rampa(pal, ACERO_0, ACERO_N, 3, 4, 7, 50, 53, 58);
   Rampa(pal, ROJO_0, 16, 10, 0, 0, 63, 12, 6);
   Rampa(pal, ROJO_0 + 16, 13, 63, 16, 8, 63, 54, 40);
   Rampa(pal, VERDE_0, VERDE_N, 0, 7, 2, 30, 63, 34);
   // Dialog colours: list boxes navy, buttons steel, boxes pale.
   pal[COL_LISTA].r = 4;
   pal[COL_LISTA].g = 10;
   pal[COL_LISTA].b = 30;
   pal[COL_BOTON].r = 44;
   pal[COL_BOTON].g = 49;
   pal[COL_BOTON].b = 56;
   pal[COL_CAJA].r = 56;
   pal[COL_CAJA].g = 57;
   pal[COL_CAJA].b = 58;
   // Grey ramp (4k, 4k, 4k): the dashboard's meter colours; 255 is the
   // repeater dialog's white.
   for (int k = 0; k < GRIS_N; k++)
      pal[GRIS_0 + k].r = pal[GRIS_0 + k].g = pal[GRIS_0 + k].b = 4 * k;
}

// Setup utility palette: 16..31 the help line's intensities (16 dimmest,
// 31 brightest), 32/33 the font's own colours, a light steel backdrop ramp.
void PaletaSetup(PALETTE pal)
{
   PaletaBase(pal);
   Rampa(pal, 16, 16, 5, 7, 12, 60, 63, 63);
   pal[32].r = 63;
   pal[32].g = 63;
   pal[32].b = 63;
   pal[33].r = 44;
   pal[33].g = 52;
   pal[33].b = 62;
   Rampa(pal, 34, 46, 22, 28, 40, 54, 57, 61);
}
