// The state outputs: each subscriber hears every picture and every change
// it asked for, in the order they subscribed, once however often it
// subscribed.
#include <string>

#include <gtest/gtest.h>

#include "comun/salidas_estado.h"

// Log shared by the callbacks below: each adds one token, so one comparison checks who was called,
// with which number and in what order.
static std::string oido;

static void ImagenA(int n)
{
   oido += "A" + std::to_string(n) + " ";
}

static void CambioA()
{
   oido += "Acambio ";
}

static void ImagenB(int n)
{
   oido += "B" + std::to_string(n) + " ";
}

static const SalidaEstado salidaA = {ImagenA, CambioA};
// NULL means that kind of notice is not wanted; announcing must skip it.
static const SalidaEstado salidaB = {ImagenB, NULL};
static const SalidaEstado salidaSoloCambio = {NULL, CambioA};

class SalidasEstado : public testing::Test {
protected:
   void SetUp() override
   {
      // Subscriptions outlast a test, so one left behind would add tokens to the next.
      QuitarSalidasEstado();
      oido.clear();
   }

   void TearDown() override { QuitarSalidasEstado(); }
};

TEST_F(SalidasEstado, CadaSalidaOyeLoQuePidioEnElOrdenEnQueSeSuscribio)
{
   SuscribirSalidaEstado(&salidaA);
   SuscribirSalidaEstado(&salidaB);
   // The repeat neither adds a second A nor moves it behind B: the first announcement gives A1 B1.
   SuscribirSalidaEstado(&salidaA);
   AnunciarImagen(IMAGEN_ESTADO_ESPERA);
   AnunciarCambioEstado();
   AnunciarImagen(IMAGEN_ESTADO_BALIZA);
   EXPECT_EQ("A1 B1 Acambio A5 B5 ", oido);
}

TEST_F(SalidasEstado, UnaImagenFueraDeRangoNoLlegaANadie)
{
   SuscribirSalidaEstado(&salidaA);
   SuscribirSalidaEstado(&salidaSoloCambio);
   // Valid numbers run from 0 to IMAGENES_ESTADO - 1: these are the nearest value outside each end
   // and one far beyond.
   for (int n : {-1, (int)IMAGENES_ESTADO, 100})
      AnunciarImagen(n);
   EXPECT_EQ("", oido);
   AnunciarImagen(IMAGEN_ESTADO_RECEPCION);
   EXPECT_EQ("A0 ", oido);
}

TEST_F(SalidasEstado, SinSalidasNoPasaNada)
{
   AnunciarImagen(IMAGEN_ESTADO_FIN);
   AnunciarCambioEstado();
   EXPECT_EQ("", oido);
}

// The texts the console lines and systemd's status tell.
TEST_F(SalidasEstado, NombresDeLasImagenes)
{
   // The position is the picture's number: espera is 1 and baliza 5, as in A1 and A5 above.
   const char *nombres[IMAGENES_ESTADO] = {"recepcion", "espera", "sancion", "fin", "transmision", "baliza"};
   for (int n = 0; n < IMAGENES_ESTADO; n++)
      EXPECT_STREQ(nombres[n], NombreImagenEstado(n)) << n;
}
