// The eight meter effects on a known background: every pixel of the frame
// against the result per column, literal spot checks, and the frame on the
// screen.
#include <functional>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "datos_prueba.h"
#include "display/efectos.h"
#include "display/tablero.h"
#include "comun/parametros.h"

// Background under the strip: every palette index appears, the grey ramp
// (240 to 255) included.
static int Fondo(int x, int y)
{
   return (x + 3 * y) & 255;
}

// Result per column of effect e for byte b, row y, background c.
static int Esperado(int e, int b, int y, int c)
{
   int r = (b >> 2) + 14;
   int gris = 240 + (b >> 4);
   int grisFondo = 240 + (c >> 4);
   int degradado = 240 + ((y >> 3) % 16);
   switch (e) {
   case 1:
      return y == r ? 255 : c;
   case 2:
      return y == r ? gris : c;
   case 3:
      return y >= r ? 255 : c;
   case 4:
      return y >= r ? gris : c;
   case 5:
      return y < r ? grisFondo : c;
   case 6:
      return y >= r ? grisFondo : c;
   case 7:
      return y < r ? degradado : c;
   case 8:
      return y >= r ? degradado : c;
   }
   return -1;
}

typedef std::vector<unsigned char> Bloque;

static Bloque Lleno(int longitud, int valor)
{
   return Bloque(longitud, valor);
}

// 50 ms at 11025 Hz, 8 bits: the usual block.
static Bloque Silencio()
{
   return Lleno(551, 128);
}
static Bloque Ceros()
{
   return Lleno(551, 0);
}
static Bloque Maximos()
{
   return Lleno(551, 255);
}

// Column x gets byte x * 4 / 5 (0 to 255): every level row appears.
static Bloque Rampa()
{
   Bloque b(640);
   for (int i = 0; i < 640; i++)
      b[i] = (i / 2) * 4 / 5;
   return b;
}

// Fewer than 320 bytes: step 0, every column shows byte 0.
static Bloque Corto()
{
   Bloque b = Lleno(100, 255);
   b[0] = 0;
   return b;
}

// 700 bytes, step 2: the shown bytes (even offsets) are 0; the others, and
// the tail from 640 on, are never shown.
static Bloque Largo()
{
   Bloque b = Lleno(700, 255);
   for (int i = 0; i < 640; i += 2)
      b[i] = 0;
   return b;
}

// 16-bit capture of a rising sweep, folded by the engine: each sample's
// high byte copied over its low byte. 1280 bytes, step 4: column x shows
// the high byte 0x20 + x / 2.
static Bloque Plegado16()
{
   Bloque b(1280);
   for (int i = 0; i < 640; i++) {
      unsigned int muestra = 0x2000 + i * 0x40;
      b[2 * i] = muestra >> 8;      // low byte, folded
      b[2 * i + 1] = muestra >> 8;  // high byte
   }
   return b;
}

struct Punto {
   int x;
   int y;
   int color;
};

struct Caso {
   std::string nombre;
   int efecto;
   std::function<Bloque()> bloque;
   std::vector<Punto> puntos;
};

// Background values used below: Fondo(0,45) = 135, Fondo(7,45) = 142,
// Fondo(10,45) = 145, Fondo(10,46) = 148, Fondo(10,93) = 33,
// Fondo(240,0) = 240, Fondo(250,2) = 0, Fondo(240,13) = 23, Fondo(240,14) = 26,
// Fondo(0,80) = 240, Fondo(15,80) = 255, Fondo(16,80) = 0.
static const std::vector<Caso> casos = {
   {"VMeterSilencio", 1, Silencio, {{0, 46, 255}, {319, 46, 255}, {0, 45, 135}}},
   {"VMeter2Silencio", 2, Silencio, {{5, 46, 248}}},
   {"VMeter2Ceros", 2, Ceros, {{5, 14, 240}}},
   {"VMeter2Maximos", 2, Maximos, {{5, 77, 255}}},
   {"VMeter3Silencio", 3, Silencio, {{7, 45, 142}, {7, 46, 255}, {7, 93, 255}}},
   {"VMeter4Silencio", 4, Silencio, {{7, 45, 142}, {7, 46, 248}, {7, 93, 248}}},
   {"VMeter4Ceros", 4, Ceros, {{7, 14, 240}, {7, 93, 240}}},
   {"Transpa1Silencio", 5, Silencio, {{10, 0, 240}, {10, 45, 249}, {10, 46, 148}}},
   {"Transpa1SobreLaRampa", 5, Silencio, {{240, 0, 255}, {250, 2, 240}}},
   {"Transpa1Ceros", 5, Ceros, {{240, 13, 241}, {240, 14, 26}}},
   {"Transpa2Silencio", 6, Silencio, {{10, 45, 145}, {10, 46, 249}, {10, 93, 242}}},
   {"Transpa2SobreLaRampa", 6, Silencio, {{0, 80, 255}, {15, 80, 255}, {16, 80, 240}, {240, 0, 240}}},
   {"Degrada1Silencio", 7, Silencio, {{3, 0, 240}, {3, 45, 245}, {3, 46, 3 + 138}}},
   {"Degrada1Ceros", 7, Ceros, {{3, 13, 241}, {3, 14, 3 + 42}}},
   {"Degrada2Maximos",
    8,
    Maximos,
    {{9, 76, 9 + 228}, {9, 77, 249}, {9, 79, 249}, {9, 80, 250}, {9, 87, 250}, {9, 88, 251}, {9, 93, 251}}},
   {"VMeterCorto", 1, Corto, {{319, 14, 255}, {319, 77, (319 + 231) & 255}}},
   {"VMeterLargo", 1, Largo, {{0, 14, 255}, {319, 14, 255}, {319, 77, (319 + 231) & 255}}},
   {"VMeter2Plegado16", 2, Plegado16, {{0, 22, 242}, {319, 61, 251}}},
};

class Efectos : public testing::Test {
protected:
   static void SetUpTestSuite()
   {
      RestablecerParametros();
      ASSERT_EQ(0, PonerModo(640, 480));
      parametroEfecto = 1;
      CrearBitmapsTrabajo();
      ASSERT_NE(nullptr, capturaPantalla);
      for (int y = 0; y < 94; y++)
         for (int x = 0; x < 320; x++)
            putpixel(capturaPantalla, x, y, Fondo(x, y));
   }

   static void TearDownTestSuite() { DestruirBitmapsTrabajo(); }

   // The frame of the block, pixel by pixel, against the result per column,
   // and the same frame on the screen at the strip.
   static void ComprobarCuadro(int efecto, const Bloque &bloque)
   {
      int paso = bloque.size() / 320;
      for (int x = 0; x < 320; x++) {
         int b = bloque[x * paso];
         for (int y = 0; y < 94; y++) {
            ASSERT_EQ(Esperado(efecto, b, y, Fondo(x, y)), getpixel(videoTemporal, x, y))
               << "effect " << efecto << " column " << x << " row " << y;
            ASSERT_EQ(getpixel(videoTemporal, x, y), getpixel(screen, 200 + x, 152 + y))
               << "screen, column " << x << " row " << y;
         }
      }
   }
};

TEST_F(Efectos, CasosDeColumna)
{
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Bloque bloque = c.bloque();
      MostrarPlugin(c.efecto, bloque.data(), bloque.size(), videoTemporal);
      for (const Punto &p : c.puntos)
         EXPECT_EQ(p.color, getpixel(videoTemporal, p.x, p.y)) << "column " << p.x << " row " << p.y;
      ComprobarCuadro(c.efecto, bloque);
   }
}

// Every effect with every block: the frame always starts again from the
// background, so nothing of the previous block survives.
TEST_F(Efectos, CadaEfectoConCadaBloqueSigueLaTabla)
{
   const std::function<Bloque()> bloques[] = {Silencio, Ceros, Maximos, Rampa, Corto, Largo, Plegado16};
   for (int efecto = 1; efecto <= 8; efecto++) {
      for (const auto &hacer : bloques) {
         Bloque bloque = hacer();
         MostrarPlugin(efecto, bloque.data(), bloque.size(), videoTemporal);
         ComprobarCuadro(efecto, bloque);
      }
   }
}

TEST_F(Efectos, EfectoNuloNoCompone)
{
   Bloque previo = Silencio();
   MostrarPlugin(1, previo.data(), previo.size(), videoTemporal);
   Bloque bloque = Ceros();
   MostrarPlugin(0, bloque.data(), bloque.size(), videoTemporal);
   ComprobarCuadro(1, previo);
}

TEST_F(Efectos, EnModoDe320ElCuadroVaA0_52)
{
   ASSERT_EQ(0, PonerModo(320, 240));
   clear_bitmap(screen);
   Bloque bloque = Silencio();
   MostrarPlugin(3, bloque.data(), bloque.size(), videoTemporal);
   for (int y = 0; y < 94; y++)
      for (int x = 0; x < 320; x++)
         ASSERT_EQ(getpixel(videoTemporal, x, y), getpixel(screen, x, 52 + y)) << x << "," << y;
   EXPECT_EQ(0, getpixel(screen, 0, 51));
   EXPECT_EQ(0, getpixel(screen, 0, 52 + 94));
   ASSERT_EQ(0, PonerModo(640, 480));
}
