#include <allegro.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "engine/puerto_serie.h"
#include "estacion_prueba.h"

namespace {

class PuertoSerieTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ReiniciarEstacionPrueba();
      ficheroSerie = -1;
   }

   void TearDown() override
   {
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
};

TEST_F(PuertoSerieTest, AbreElDispositivoDeCadaCom)
{
   const char *dispositivos[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
   for (int puerto = 1; puerto <= 4; puerto++) {
      llamadasSerie.clear();
      InicializaPuertoSerie(puerto);
      ASSERT_EQ(llamadasSerie.size(), 1u);
      EXPECT_EQ(llamadasSerie[0].que, std::string("open ") + dispositivos[puerto - 1]);
      EXPECT_EQ(llamadasSerie[0].flags, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(ficheroSerie, 0);
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
}

TEST_F(PuertoSerieTest, OtrosValoresNoAbrenNada)
{
   for (int puerto : {0, 5, 6, -1}) {
      ficheroSerie = 1234;
      InicializaPuertoSerie(puerto);
      EXPECT_EQ(ficheroSerie, 1234) << puerto;
   }
   ficheroSerie = -1;
   EXPECT_TRUE(llamadasSerie.empty());
}

TEST_F(PuertoSerieTest, SoloTrueLevantaRts)
{
   InicializaPuertoSerie(2);
   struct {
      int llave;
      unsigned long peticion;
   } casos[] = {{TRUE, TIOCMBIS}, {FALSE, TIOCMBIC}, {1, TIOCMBIC}, {2, TIOCMBIC}, {-2, TIOCMBIC}};
   for (auto caso : casos) {
      llamadasSerie.clear();
      PuertoSerie(2, caso.llave);
      ASSERT_EQ(llamadasSerie.size(), 1u) << caso.llave;
      EXPECT_EQ(llamadasSerie[0].que, "ioctl");
      EXPECT_EQ(llamadasSerie[0].peticion, caso.peticion) << caso.llave;
      EXPECT_EQ(llamadasSerie[0].bits, TIOCM_RTS);
   }
   EXPECT_EQ(TIOCMBIS, 0x5416);
   EXPECT_EQ(TIOCMBIC, 0x5417);
}

TEST_F(PuertoSerieTest, VoxOPuertoCerradoNoHacenNada)
{
   PuertoSerie(1, TRUE);
   PuertoSerie(5, TRUE);
   InicializaPuertoSerie(1);
   llamadasSerie.clear();
   PuertoSerie(5, TRUE);
   PuertoSerie(5, FALSE);
   EXPECT_TRUE(llamadasSerie.empty());
}

TEST_F(PuertoSerieTest, CerrarSoloSiHayPuerto)
{
   EliminarPuertoSerie();
   EXPECT_TRUE(llamadasSerie.empty());
   InicializaPuertoSerie(3);
   int abierto = ficheroSerie;
   EliminarPuertoSerie();
   ASSERT_EQ(llamadasSerie.size(), 2u);
   EXPECT_EQ(llamadasSerie[1].que, "close");
   EXPECT_EQ(ficheroSerie, abierto);
   ficheroSerie = -1;
}

TEST_F(PuertoSerieTest, FalloAlAbrirSeAvisaYSigueComoVox)
{
   errorAbrirSerie = EACCES;
   testing::internal::CaptureStderr();
   InicializaPuertoSerie(1);
   std::string aviso = testing::internal::GetCapturedStderr();
   EXPECT_EQ(ficheroSerie, -1);
   EXPECT_EQ(aviso, std::string("No se puede abrir /dev/ttyS0: ") + strerror(EACCES) + "\n");

   llamadasSerie.clear();
   PuertoSerie(1, TRUE);
   PuertoSerie(1, FALSE);
   EliminarPuertoSerie();
   EXPECT_TRUE(llamadasSerie.empty());
}

}  // namespace
