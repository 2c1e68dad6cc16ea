#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/puerto_serie.h"
#include "estacion_prueba.h"

namespace {

class PuertoSerieTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ReiniciarEstacionPrueba();
      RestablecerParametros();
      ficheroSerie = -1;
   }

   void TearDown() override
   {
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
};

// The calls on the serial line in order: "open" (whether it worked or not),
// "GET", "EXCL", "BIS", "BIC", "close", a failed ioctl as "BIS!", "GET!"...
std::string Llamadas()
{
   std::string texto;
   for (const LlamadaSerie &l : llamadasSerie) {
      std::string que = l.que.substr(0, l.que.find(' '));
      if (que == "ioctl" || que == "ioctl-fallo")
         que = NombreIoctl(l.peticion) + (que == "ioctl" ? "" : "!");
      texto += (texto.empty() ? "" : " ") + que;
   }
   return texto;
}

// The open checks that the device is a serial line (TIOCMGET) and holds it
// against any other program's open (TIOCEXCL).
TEST_F(PuertoSerieTest, AbreElDispositivoDeCadaCom)
{
   const char *dispositivos[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
   for (int puerto = 1; puerto <= 4; puerto++) {
      llamadasSerie.clear();
      InicializaPuertoSerie(puerto);
      EXPECT_EQ(Llamadas(), "open GET EXCL");
      EXPECT_EQ(llamadasSerie[0].que, std::string("open ") + dispositivos[puerto - 1]);
      EXPECT_EQ(llamadasSerie[0].flags, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(ficheroSerie, 0);
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
}

TEST_F(PuertoSerieTest, OtrosValoresNoAbrenNada)
{
   for (int puerto : {0, PUERTO_VOX, 7, -1}) {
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
   EliminarPuertoSerie();
   EXPECT_EQ(Llamadas(), "open GET EXCL close");
   // Closed is forgotten: a signal's release then writes to nothing.
   EXPECT_EQ(ficheroSerie, -1);
}

// A device that does not open at the start (not there yet, held by another
// program, refused) is told once with the reason and looked for again,
// without a word, before every request and at every ReabrirPuertoSerie;
// meanwhile the station transmits without PTT. Once it opens it is told
// once, released at once and keyed as any other: the watchdog watches it
// and a signal's end releases it. After the shutdown's close nothing is
// opened again.
// Why the device is not open, as the status file tells it.
std::string Motivo()
{
   char motivo[128];
   MotivoPttAusente(motivo, sizeof(motivo));
   return motivo;
}

TEST_F(PuertoSerieTest, UnDispositivoQueNoSeAbreSeBuscaHastaQueLlega)
{
   struct {
      int error;
      const char *motivo;
   } casos[] = {{ENOENT, strerror(ENOENT)}, {EACCES, strerror(EACCES)}, {EBUSY, "en uso por otro programa"}};
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.error);
      ReiniciarEstacionPrueba();
      errorAbrirSerie = caso.error;
      testing::internal::CaptureStderr();
      InicializaPuertoSerie(1);
      std::string aviso = testing::internal::GetCapturedStderr();
      EXPECT_EQ(aviso, std::string("No se puede abrir /dev/ttyS0: ") + caso.motivo +
                          "; se transmite sin PTT y se reintenta cada 3 s\n");
      EXPECT_EQ(ficheroSerie, -1);
      EXPECT_TRUE(PttAusente());
      EXPECT_EQ(Motivo(), caso.motivo);

      testing::internal::CaptureStderr();
      PuertoSerie(1, FALSE);
      PuertoSerie(1, TRUE);
      ReabrirPuertoSerie(1);
      PuertoSerie(1, FALSE);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(Llamadas(), "open open open open open");
      EXPECT_EQ(TomarEventos(), "");

      llamadasSerie.clear();
      errorAbrirSerie = 0;
      msPrueba = 0;
      testing::internal::CaptureStderr();
      PuertoSerie(1, TRUE);
      PuertoSerie(1, FALSE);
      PuertoSerie(1, TRUE);
      std::string llega = testing::internal::GetCapturedStderr();
      EXPECT_EQ(llega, "Ya se puede abrir /dev/ttyS0: RTS bajo control\n");
      EXPECT_EQ(Llamadas(), "open GET EXCL BIC BIS BIC BIS");
      EXPECT_EQ(TomarEventos(), "RTS- RTS+ RTS- RTS+");
      EXPECT_FALSE(PttAusente());
      EXPECT_EQ(Motivo(), "");

      char hecho[320] = "";
      msPrueba = MS_LIMITE_GUARDIAN;
      EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_SOLTADO);
      EXPECT_EQ(std::string(hecho), "RTS bajado en /dev/ttyS0");
      SoltarAlTerminar();
      EXPECT_EQ(TomarEventos(), "RTS- RTS-");

      EliminarPuertoSerie();
      ficheroSerie = -1;
      EXPECT_FALSE(PttAusente());
      llamadasSerie.clear();
      PuertoSerie(1, TRUE);
      ReabrirPuertoSerie(1);
      EXPECT_EQ(Llamadas(), "");
   }
}

// ReabrirPuertoSerie opens only a device chosen and not open: nothing with
// VOX or with the device open.
TEST_F(PuertoSerieTest, ReabrirSoloSiFalta)
{
   ReabrirPuertoSerie(PUERTO_VOX);
   InicializaPuertoSerie(2);
   llamadasSerie.clear();
   ReabrirPuertoSerie(2);
   ReabrirPuertoSerie(PUERTO_VOX);
   EXPECT_EQ(Llamadas(), "");
}

// A line that is not a serial port (ENOTTY) or refuses (EPERM) stays open:
// the first failure of a run is reported with the device and the reason,
// the next request that works is reported as a recovery.
TEST_F(PuertoSerieTest, FalloDeLlaveSeAvisaUnaVezYLaRecuperacionTambien)
{
   for (int error : {ENOTTY, EPERM}) {
      SCOPED_TRACE(error);
      ReiniciarEstacionPrueba();
      InicializaPuertoSerie(1);
      guionIoctl = {error, error, error, 0, 0, error};
      testing::internal::CaptureStderr();
      PuertoSerie(1, FALSE);
      PuertoSerie(1, TRUE);
      PuertoSerie(1, FALSE);
      std::string fallo = testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
      PuertoSerie(1, TRUE);
      PuertoSerie(1, FALSE);
      std::string recuperado = testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
      PuertoSerie(1, TRUE);
      std::string otraVez = testing::internal::GetCapturedStderr();

      EXPECT_EQ(fallo, std::string("Fallo al bajar RTS en /dev/ttyS0: ") + strerror(error) + "\n");
      EXPECT_EQ(recuperado, "RTS de nuevo bajo control en /dev/ttyS0\n");
      EXPECT_EQ(otraVez, std::string("Fallo al subir RTS en /dev/ttyS0: ") + strerror(error) + "\n");
      EXPECT_EQ(Llamadas(), "open GET EXCL BIC! BIS! BIC! BIS BIC BIS!");
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
}

// A device that goes away while keyed (EIO, ENXIO, ENODEV) is closed and
// opened again before the next request, as often as it takes, without a
// word more than its failure; once back, RTS is lowered at once and the
// request then carried out.
TEST_F(PuertoSerieTest, DispositivoQueDesapareceSeReabreYBajaRtsAlVolver)
{
   for (int error : {EIO, ENXIO, ENODEV}) {
      SCOPED_TRACE(error);
      ReiniciarEstacionPrueba();
      InicializaPuertoSerie(2);
      PuertoSerie(2, FALSE);
      guionIoctl = {error};
      testing::internal::CaptureStderr();
      PuertoSerie(2, TRUE);
      std::string motivoPerdido = Motivo();
      errorAbrirSerie = ENOENT;
      PuertoSerie(2, FALSE);
      PuertoSerie(2, TRUE);
      std::string fallo = testing::internal::GetCapturedStderr();
      EXPECT_EQ(ficheroSerie, -1);
      errorAbrirSerie = 0;
      TomarEventos();
      testing::internal::CaptureStderr();
      PuertoSerie(2, TRUE);
      std::string recuperado = testing::internal::GetCapturedStderr();
      EXPECT_EQ(motivoPerdido, strerror(error));
      EXPECT_EQ(Motivo(), "");

      EXPECT_EQ(fallo, std::string("Fallo al subir RTS en /dev/ttyS1: ") + strerror(error) + "\n");
      EXPECT_EQ(recuperado, "RTS de nuevo bajo control en /dev/ttyS1\n");
      EXPECT_EQ(Llamadas(), "open GET EXCL BIC BIS! close open open open GET EXCL BIC BIS");
      EXPECT_EQ(TomarEventos(), "RTS- RTS+");
      EXPECT_GE(ficheroSerie, 0);
      EliminarPuertoSerie();
      ficheroSerie = -1;
   }
}

// Gone while keyed and back by the shutdown: its release opens it again and
// lowers RTS before the port is closed.
TEST_F(PuertoSerieTest, ElCierreBajaRtsEnUnDispositivoQueHaVuelto)
{
   InicializaPuertoSerie(1);
   guionIoctl = {EIO};
   testing::internal::CaptureStderr();
   PuertoSerie(1, TRUE);
   PuertoSerie(1, FALSE);
   EliminarPuertoSerie();
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(Llamadas(), "open GET EXCL BIS! close open GET EXCL BIC BIC close");
   ficheroSerie = -1;
}

}  // namespace
