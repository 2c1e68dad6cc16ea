// Scenery shared by the pictures: night sky, mountains, a radio tower and
// its radio waves.
#include "data/arte/arte.h"
#include <vector>

// Paints opaque layers straight into the bitmap, so callers work from back to front: sky first,
// then far ridges, the tower and its waves, and last a nearer ridge that hides the tower's foot.
// Sky and mountains reseed the shared random source on entry, so each layer depends only on its
// arguments and the bitmap's size. Inside them, adding or reordering a random call changes
// everything drawn after it.
void CieloNocturno(BITMAP *b, int horizonte, unsigned semilla)
{
   GradienteVertical(b, 0, 0, b->w - 1, horizonte, CIELO_0, CIELO_N, 0.0f, 1.0f);
   SemillaAleatoria(semilla);
   int estrellas = b->w * horizonte / 700;
   for (int i = 0; i < estrellas; i++) {
      int x = Aleatorio(b->w);
      int y = Aleatorio(horizonte * 3 / 4);
      int brillo = GRIS_0 + 6 + Aleatorio(10);
      putpixel(b, x, y, brillo);
      if (Aleatorio(12) == 0) {
         putpixel(b, x - 1, y, GRIS_0 + 8);
         putpixel(b, x + 1, y, GRIS_0 + 8);
         putpixel(b, x, y - 1, GRIS_0 + 8);
         putpixel(b, x, y + 1, GRIS_0 + 8);
      }
   }
}

// A ridge line by midpoint displacement, filled down to the bottom edge.
void Montanas(BITMAP *b, int alturaMedia, int rugosidad, float tono, unsigned semilla)
{
   SemillaAleatoria(semilla);
   // A power of two lets paso halve down to 1 without remainders, so every index gets a height;
   // 320 columns use n = 512 and the surplus is not drawn.
   int n = 1;
   while (n < b->w)
      n *= 2;
   std::vector<float> alto(n + 1, 0.0f);
   alto[0] = (float)(alturaMedia + Aleatorio(rugosidad) - rugosidad / 2);
   alto[n] = (float)(alturaMedia + Aleatorio(rugosidad) - rugosidad / 2);
   float amplitud = (float)rugosidad;
   for (int paso = n; paso > 1; paso /= 2) {
      for (int i = 0; i < n; i += paso) {
         float medio = (alto[i] + alto[i + paso]) / 2.0f;
         // Both ends were set by earlier passes. The random factor runs from -1 to 1, so the
         // midpoint moves by at most amplitud.
         alto[i + paso / 2] = medio + (Aleatorio(2001) - 1000) / 1000.0f * amplitud;
      }
      amplitud *= 0.55f;
   }
   for (int x = 0; x < b->w; x++) {
      int cima = (int)alto[x];
      for (int y = cima; y < b->h; y++) {
         // The extra 40 keeps the slope from fading to black: 50 rows below the crest, the last
         // has 51/90 of tono taken off by no more than 49/90.
         float t = tono * (1.0f - (float)(y - cima) / (b->h - cima + 40));
         putpixel(b, x, y, ColorRampa(MONTE_0, MONTE_N, t, x, y));
      }
      putpixel(b, x, cima, ColorRampa(MONTE_0, MONTE_N, tono + 0.25f, x, cima));
   }
}

static void LuzRoja(BITMAP *b, int x, int y, int radio)
{
   // Largest disc first, so each smaller, brighter one stays visible inside it.
   for (int r = radio; r > 0; r--)
      circlefill(b, x, y, r, ROJO_0 + 6 + (ROJO_N - 7) * (radio - r) / radio);
   putpixel(b, x, y, ROJO_0 + ROJO_N - 1);
}

// A line, doubled sideways for the tall towers that are shown squeezed.
static void Trazo(BITMAP *b, int grueso, int x1, int y1, int x2, int y2, int c)
{
   line(b, x1, y1, x2, y2, c);
   if (grueso)
      line(b, x1 + 1, y1, x2 + 1, y2, c);
}

void Torre(BITMAP *b, int x, int yBase, int alto, int ancho)
{
   int cima = yBase - alto;
   int grueso = alto >= 200;
   int izq = x - ancho / 2, der = x + ancho / 2;
   int color = ACERO_0 + 10, brillo = ACERO_0 + 18;
   Trazo(b, grueso, izq, yBase, x - 2, cima, color);
   Trazo(b, grueso, der, yBase, x + 2, cima, brillo);
   // Cross braces between the legs, closer together towards the top.
   int tramos = alto / 14;
   for (int i = 0; i < tramos; i++) {
      // Heights are computed from i, not accumulated, so rounding never builds up and the last
      // brace ends exactly at cima.
      int y1 = yBase - alto * i / tramos;
      int y2 = yBase - alto * (i + 1) / tramos;
      float f1 = (float)(yBase - y1) / alto, f2 = (float)(yBase - y2) / alto;
      int a1 = (int)(izq + (x - 2 - izq) * f1), b1 = (int)(der + (x + 2 - der) * f1);
      int a2 = (int)(izq + (x - 2 - izq) * f2), b2 = (int)(der + (x + 2 - der) * f2);
      Trazo(b, grueso, a1, y1, b2, y2, color);
      Trazo(b, grueso, b1, y1, a2, y2, color);
      hline(b, a2, y2, b2, color);
   }
   // Mast, dipoles and the warning light.
   Trazo(b, grueso, x, cima - alto / 6, x, cima, brillo);
   hline(b, x - ancho / 4, cima - alto / 10, x + ancho / 4, brillo);
   hline(b, x - ancho / 6, cima - alto / 7, x + ancho / 6, brillo);
   LuzRoja(b, x, cima - alto / 6 - 2, alto > 100 ? 4 : 2);
}

void Ondas(BITMAP *b, int cx, int cy, int radio1, int separacion, int cuantas, int base, int cuantos)
{
   for (int i = 0; i < cuantas; i++) {
      int r = radio1 + i * separacion;
      // Waves dim outwards: 4 waves over 22 colours take steps 21, 16, 11 and 6.
      int color = base + (cuantos - 1) - (cuantos - 1) * i / (cuantas > 1 ? cuantas : 1);
      for (int g = 0; g < 2; g++) {
         // Angles count 256 to the circle, so this arc crosses zero on the right and the next is
         // centred on 128, the left.
         arc(b, cx, cy, itofix(256 - 26), itofix(26), r + g, color);
         arc(b, cx, cy, itofix(102), itofix(154), r + g, color);
      }
   }
}
