// Dialog backdrops, dashboard, status pictures and working bitmaps on a real
// 8-bit screen.
#include <cstring>
#include <functional>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "datos_prueba.h"
#include "display/datos_graficos.h"
#include "display/efectos.h"
#include "display/franja.h"
#include "display/retrazado.h"
#include "display/tablero.h"
#include "comun/parametros.h"
#include "tests/support/envoltura.h"

// Drives the drawing code in real Allegro 8-bit modes on generated test data, then reads pixels
// and palette entries back from the screen. Two calls are replaced at link time, so a test can
// make a bitmap creation fail or look at the screen just before a retrace wait. The fixture gives
// each test default parameters, new data and no remembered status picture. A test sets its mode
// first, then the effect parameter, then creates the working bitmaps, and only then draws the
// dashboard, which fills the strip capture.
ENVOLTURA(create_system_bitmap);
ENVOLTURA(EsperarRetrazado);

// create_system_bitmap fails on the call numbered fallarEnLlamada (1 the
// first); 0 lets every call through.
static int fallarEnLlamada = 0;
// Calls since the last reset; a test that picks a failing call sets this back to 0 first.
static int llamadasBitmap = 0;

extern "C" BITMAP *__wrap_create_system_bitmap(int ancho, int alto)
{
   llamadasBitmap++;
   // The count is raised before this test, so it is at least 1 here and a chosen number of 0 never
   // matches.
   if (llamadasBitmap == fallarEnLlamada)
      return NULL;
   return __real_create_system_bitmap(ancho, alto);
}

// Each retrace wait of the code under test runs `alEsperarRetrazado` (when
// set) first, then waits as the program does.
static std::function<void()> alEsperarRetrazado;

extern "C" void __wrap_EsperarRetrazado()
{
   // Calling an empty std::function throws, so tests that set no hook go straight to the real
   // wait.
   if (alEsperarRetrazado)
      alEsperarRetrazado();
   __real_EsperarRetrazado();
}

// A screen size and the top left corner the 320 x 94 strip must have in it.
struct Modo {
   int ancho;
   int alto;
   int franjaX;
   int franjaY;
};

constexpr Modo modos[] = {
   {640, 480, 200, 152},
   {640, 400, 200, 152},
   {320, 240, 0, 52},
   {320, 200, 0, 52},
};

class Tablero : public testing::Test {
protected:
   void SetUp() override
   {
      RestablecerParametros();
      datos_graficos = CrearDatosPrueba();
      fallarEnLlamada = 0;
      llamadasBitmap = 0;
      // The remembered picture outlives a test; without this, a test starting with the picture the
      // last one showed would find nothing drawn.
      OlvidarImagenEstado();
   }

   void TearDown() override
   {
      DestruirBitmapsTrabajo();
      DestruirDatosPrueba(datos_graficos);
      datos_graficos = NULL;
   }

   BITMAP *Objeto(int i) { return (BITMAP *)datos_graficos[i].dat; }
   RGB *Paleta(int i) { return (RGB *)datos_graficos[i].dat; }

   // Both ends are included, so 0 to 239 and 240 to 255 together cover the palette without
   // overlap.
   void EsperarPaleta(RGB *esperada, int desde, int hasta)
   {
      PALETTE actual;
      get_palette(actual);
      for (int i = desde; i <= hasta; i++)
         EXPECT_TRUE(MismoColor(actual[i], esperada[i])) << "entry " << i;
   }

   // Number of screen pixels of colour c.
   int Cuenta(int c)
   {
      int n = 0;
      for (int y = 0; y < SCREEN_H; y++)
         for (int x = 0; x < SCREEN_W; x++)
            n += getpixel(screen, x, y) == c;
      return n;
   }
};

TEST_F(Tablero, FondoVideoCopiaExactamente320x200DelObjeto0YPoneLaPaleta9)
{
   ASSERT_EQ(0, PonerModo(320, 200));
   // Starts from a known fill, so pixels the backdrop misses do not keep those of an earlier test.
   clear_to_color(screen, 200);
   FondoDialogoVideo();
   for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
         ASSERT_EQ(ColorFondoVideo(x, y), getpixel(screen, x, y)) << x << "," << y;
   EsperarPaleta(Paleta(9), 0, 255);
}

TEST_F(Tablero, FondoRepetidorEstira640x480DelObjeto1SobreLaPantallaEnCadaModo)
{
   for (const Modo &m : modos) {
      SCOPED_TRACE(testing::Message() << m.ancho << "x" << m.alto);
      ASSERT_EQ(0, PonerModo(m.ancho, m.alto));
      FondoDialogoRepetidor();
      EXPECT_EQ(coloresCuadrantes[0], getpixel(screen, 0, 0));
      EXPECT_EQ(coloresCuadrantes[1], getpixel(screen, m.ancho - 1, 0));
      EXPECT_EQ(coloresCuadrantes[2], getpixel(screen, 0, m.alto - 1));
      EXPECT_EQ(coloresCuadrantes[3], getpixel(screen, m.ancho - 1, m.alto - 1));
      EXPECT_EQ(0, Cuenta(COLOR_FUERA_FONDO)) << "only 640 x 480 of the object is shown";
      EXPECT_EQ(0, Cuenta(0)) << "the backdrop covers the screen";
      EsperarPaleta(Paleta(10), 0, 255);
   }
}

TEST_F(Tablero, MuestraTableroLlenaLaPantallaPoneRampaGrisYCapturaLaFranja)
{
   unsigned char silencio[551];
   memset(silencio, 128, sizeof silencio);
   // Must be set before the working bitmaps are created: with 0 none are made.
   parametroEfecto = 1;
   for (const Modo &m : modos) {
      SCOPED_TRACE(testing::Message() << m.ancho << "x" << m.alto);
      ASSERT_EQ(0, PonerModo(m.ancho, m.alto));
      CrearBitmapsTrabajo();
      ASSERT_NE(nullptr, capturaPantalla);
      MuestraTablero();

      EXPECT_EQ(ColorTablero(0, 0), getpixel(screen, 0, 0));
      EXPECT_EQ(ColorTablero(63, 47), getpixel(screen, m.ancho - 1, m.alto - 1));

      PALETTE rampa;
      // Greys in steps of 4: entry 240 is 0, entry 241 is 4 and entry 255 is 60, within the 0 to
      // 63 range of Allegro palettes.
      for (int k = 0; k < 16; k++)
         rampa[240 + k] = RGB{(unsigned char)(4 * k), (unsigned char)(4 * k), (unsigned char)(4 * k), 0};
      EsperarPaleta(Paleta(12), 0, 239);
      EsperarPaleta(rampa, 240, 255);

      // Stops at the first difference, as a misplaced capture could otherwise report up to 30080
      // pixels.
      for (int y = 0; y < 94; y++)
         for (int x = 0; x < 320; x++)
            ASSERT_EQ(getpixel(screen, m.franjaX + x, m.franjaY + y), getpixel(capturaPantalla, x, y)) << x << "," << y;

      // A silent block puts the trace on row 46 of the strip, at the strip's place.
      MostrarPlugin(1, silencio, sizeof silencio, videoTemporal);
      for (int x = 0; x < 320; x++) {
         ASSERT_EQ(255, getpixel(screen, m.franjaX + x, m.franjaY + 46)) << x;
         // The row above the trace must still show the captured dashboard, so the frame is drawn
         // over the capture and not over a blank strip.
         ASSERT_EQ(getpixel(capturaPantalla, x, 45), getpixel(screen, m.franjaX + x, m.franjaY + 45)) << x;
      }
      DestruirBitmapsTrabajo();
   }
}

TEST_F(Tablero, ConNuloNoHayBitmapsDeTrabajoNiFranja)
{
   unsigned char silencio[551];
   memset(silencio, 128, sizeof silencio);
   ASSERT_EQ(0, PonerModo(640, 480));
   parametroEfecto = 0;
   CrearBitmapsTrabajo();
   EXPECT_EQ(nullptr, videoTemporal);
   EXPECT_EQ(nullptr, capturaPantalla);
   MuestraTablero();
   MostrarPlugin(1, silencio, sizeof silencio, videoTemporal);
   EXPECT_EQ(0, Cuenta(255));
}

TEST_F(Tablero, UnBitmapDeTrabajoQueNoSeCreaDejaAmbosNulosYSinFranja)
{
   unsigned char silencio[551];
   memset(silencio, 128, sizeof silencio);
   ASSERT_EQ(0, PonerModo(640, 480));
   parametroEfecto = 3;
   // With 1 the first bitmap fails; with 2 the first exists when the second fails, and must not be
   // left behind alone.
   for (int fallo : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "failing call " << fallo);
      fallarEnLlamada = fallo;
      // Restarts the numbering, so the failing call is counted within this pass.
      llamadasBitmap = 0;
      CrearBitmapsTrabajo();
      EXPECT_EQ(nullptr, videoTemporal);
      EXPECT_EQ(nullptr, capturaPantalla);
      MuestraTablero();
      MostrarPlugin(parametroEfecto, silencio, sizeof silencio, videoTemporal);
      EXPECT_EQ(0, Cuenta(255));
      DestruirBitmapsTrabajo();
   }
}

TEST_F(Tablero, SinDatosMuestraTableroSoloBorraYMostrarVideoNoDibuja)
{
   DestruirDatosPrueba(datos_graficos);
   // The drawing code must see null here, not a pointer to freed data.
   datos_graficos = NULL;
   ASSERT_EQ(0, PonerModo(320, 200));
   clear_to_color(screen, 77);
   MuestraTablero();
   EXPECT_EQ(320 * 200, Cuenta(0));
   MostrarVideo(1);
   EXPECT_EQ(320 * 200, Cuenta(0));
   // TearDown destroys a data set, and the one from SetUp is already gone.
   datos_graficos = CrearDatosPrueba();
}

TEST_F(Tablero, CadaImagenDeEstadoVaA10_1ASuPropioTamano)
{
   // Indexed by status picture: picture 0 is data object 7, picture 4 is object 3.
   static constexpr int objeto[5] = {7, 4, 5, 8, 3};
   for (const Modo &m : {modos[0], modos[3]}) {
      ASSERT_EQ(0, PonerModo(m.ancho, m.alto));
      for (int n = 0; n < 5; n++) {
         SCOPED_TRACE(testing::Message() << m.ancho << "x" << m.alto << " picture " << n);
         BITMAP *imagen = Objeto(objeto[n]);
         // Clearing does not forget the last picture, but consecutive numbers differ, also from 4
         // back to 0 at the mode change, so each one is drawn.
         clear_bitmap(screen);
         MostrarVideo(n);
         // The exact area rules out stretching and clipping: 44 x 32 must give 1408 pixels.
         EXPECT_EQ(imagen->w * imagen->h, Cuenta(ColorEstado(n)));
         EXPECT_EQ(ColorEstado(n), getpixel(screen, 10, 1));
         // Rows start at 1, so the last one is 1 + h - 1 = h.
         EXPECT_EQ(ColorEstado(n), getpixel(screen, 10 + imagen->w - 1, imagen->h));
         EXPECT_EQ(0, getpixel(screen, 9, 1));
         EXPECT_EQ(0, getpixel(screen, 10, 0));
      }
   }
}

TEST_F(Tablero, UnaImagenMenorDejaVerLaAnteriorAlrededor)
{
   ASSERT_EQ(0, PonerModo(640, 480));
   clear_bitmap(screen);
   MostrarVideo(0);  // 44 x 32
   MostrarVideo(3);  // 20 x 16
   EXPECT_EQ(ColorEstado(3), getpixel(screen, 10, 1));
   // Picture 3 covers x 10 to 29 and y 1 to 16, picture 0 reaches x 53 and y 32, so this point
   // lies only in the older one.
   EXPECT_EQ(ColorEstado(0), getpixel(screen, 40, 20));
}

// The standby picture is asked for again on every quiet block; only a
// change of picture, or a redrawn screen, costs a retrace and a blit.
TEST_F(Tablero, LaMismaImagenNoSeVuelveADibujarHastaQueSeRedibujaLaPantalla)
{
   ASSERT_EQ(0, PonerModo(640, 480));
   clear_bitmap(screen);
   MostrarVideo(1);
   // Marks a corner of the picture; the mark survives only if the next call draws nothing.
   rectfill(screen, 10, 1, 12, 3, 77);
   MostrarVideo(1);
   EXPECT_EQ(77, getpixel(screen, 10, 1));
   MostrarVideo(0);
   MostrarVideo(1);
   EXPECT_EQ(ColorEstado(1), getpixel(screen, 10, 1));
   rectfill(screen, 10, 1, 12, 3, 77);
   OlvidarImagenEstado();
   MostrarVideo(1);
   EXPECT_EQ(ColorEstado(1), getpixel(screen, 10, 1));
   // No explicit forgetting here: redrawing the dashboard must do it by itself.
   MuestraTablero();
   MostrarVideo(1);
   EXPECT_EQ(ColorEstado(1), getpixel(screen, 10, 1));
}

// A status picture and a meter frame reach the screen after their retrace
// wait, one wait each: the wait still finds the screen as it was.
TEST_F(Tablero, LaImagenYElCuadroLleganALaPantallaTrasSuEsperaDeRetrazado)
{
   ASSERT_EQ(0, PonerModo(640, 480));
   parametroEfecto = 3;
   CrearBitmapsTrabajo();
   ASSERT_NE(videoTemporal, nullptr);
   MuestraTablero();
   // Puts both watched pixels at 0 after the strip has been captured, so any later change comes
   // from the two calls below.
   clear_bitmap(screen);
   const int abajoFranja = FranjaY() + ALTO_FRANJA - 1;
   std::vector<int> enLaEspera;
   // The hook holds references to locals of this test, so it must be emptied before they go.
   alEsperarRetrazado = [&] {
      enLaEspera.push_back(getpixel(screen, 10, 1));
      enLaEspera.push_back(getpixel(screen, FranjaX(), abajoFranja));
   };
   MostrarVideo(0);
   std::vector<unsigned char> silencio(551, 128);
   MostrarPlugin(parametroEfecto, silencio.data(), silencio.size(), videoTemporal);
   alEsperarRetrazado = nullptr;
   // Two values per wait: the first sees neither drawing, the second sees the picture but not yet
   // the frame. Four values in all also prove one wait each.
   EXPECT_EQ((std::vector<int>{0, 0, ColorEstado(0), 0}), enLaEspera);
   EXPECT_EQ(ColorEstado(0), getpixel(screen, 10, 1));
   EXPECT_EQ(255, getpixel(screen, FranjaX(), abajoFranja));
}

TEST_F(Tablero, MostrarVideoFueraDeRangoNoDibuja)
{
   ASSERT_EQ(0, PonerModo(320, 200));
   // Just below the first picture, just past the last (4), and far outside.
   for (int n : {-1, 5, 100}) {
      clear_bitmap(screen);
      MostrarVideo(n);
      EXPECT_EQ(320 * 200, Cuenta(0)) << n;
   }
}

// The dashboard as a state output: each picture as it is, the beacon as the
// transmit picture, status picture 4.
TEST_F(Tablero, ComoSalidaDeEstadoMuestraLaBalizaComoTransmision)
{
   ASSERT_EQ(0, PonerModo(320, 200));
   for (int n : {IMAGEN_ESTADO_RECEPCION, IMAGEN_ESTADO_BALIZA, IMAGEN_ESTADO_FIN}) {
      clear_bitmap(screen);
      // The screen was cleared by hand, so a picture still remembered would be skipped and leave
      // it blank.
      OlvidarImagenEstado();
      salidaTablero.imagen(n);
      EXPECT_EQ(ColorEstado(n == IMAGEN_ESTADO_BALIZA ? 4 : n), getpixel(screen, 10, 1)) << n;
   }
}
