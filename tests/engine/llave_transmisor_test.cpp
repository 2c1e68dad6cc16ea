#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "estacion_prueba.h"

namespace {

class LlaveTransmisor : public ::testing::Test {
protected:
   void SetUp() override
   {
      ReiniciarEstacionPrueba();
      RestablecerParametros();
   }

   void TearDown() override { CerrarLlave(); }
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
TEST_F(LlaveTransmisor, AbreElDispositivoDeCadaCom)
{
   const char *dispositivos[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
   for (int puerto = 1; puerto <= 4; puerto++) {
      llamadasSerie.clear();
      puerto_com = puerto;
      AbrirLlave();
      EXPECT_EQ(Llamadas(), "open GET EXCL");
      EXPECT_EQ(llamadasSerie[0].que, std::string("open ") + dispositivos[puerto - 1]);
      EXPECT_EQ(llamadasSerie[0].flags, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      EXPECT_TRUE(LlaveAbierta());
      CerrarLlave();
   }
}

TEST_F(LlaveTransmisor, OtrosValoresNoAbrenNada)
{
   for (int puerto : {0, PUERTO_VOX, 7, -1}) {
      puerto_com = puerto;
      AbrirLlave();
      EXPECT_FALSE(LlaveAbierta()) << puerto;
      CerrarLlave();
   }
   EXPECT_TRUE(llamadasSerie.empty());
}

TEST_F(LlaveTransmisor, SoloTrueLevantaRts)
{
   puerto_com = 2;
   AbrirLlave();
   struct {
      int llave;
      unsigned long peticion;
   } casos[] = {{TRUE, TIOCMBIS}, {FALSE, TIOCMBIC}, {1, TIOCMBIC}, {2, TIOCMBIC}, {-2, TIOCMBIC}};
   for (auto caso : casos) {
      llamadasSerie.clear();
      Llavear(caso.llave);
      ASSERT_EQ(llamadasSerie.size(), 1u) << caso.llave;
      EXPECT_EQ(llamadasSerie[0].que, "ioctl");
      EXPECT_EQ(llamadasSerie[0].peticion, caso.peticion) << caso.llave;
      EXPECT_EQ(llamadasSerie[0].bits, TIOCM_RTS);
   }
   EXPECT_EQ(TIOCMBIS, 0x5416);
   EXPECT_EQ(TIOCMBIC, 0x5417);
}

TEST_F(LlaveTransmisor, VoxOPuertoCerradoNoHacenNada)
{
   Llavear(TRUE);
   puerto_com = 1;
   AbrirLlave();
   CerrarLlave();
   llamadasSerie.clear();
   Llavear(TRUE);
   puerto_com = PUERTO_VOX;
   AbrirLlave();
   Llavear(TRUE);
   Llavear(FALSE);
   ReabrirLlave();
   EXPECT_TRUE(llamadasSerie.empty());
}

TEST_F(LlaveTransmisor, CerrarSoloSiHayPuerto)
{
   CerrarLlave();
   EXPECT_TRUE(llamadasSerie.empty());
   puerto_com = 3;
   AbrirLlave();
   CerrarLlave();
   EXPECT_EQ(Llamadas(), "open GET EXCL close");
   // Closed is forgotten: a signal's release then writes to nothing.
   EXPECT_FALSE(LlaveAbierta());
}

// A device that does not open at the start (not there yet, held by another
// program, refused) is told once with the reason and looked for again,
// without a word, before every request and at every ReabrirLlave;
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

TEST_F(LlaveTransmisor, UnDispositivoQueNoSeAbreSeBuscaHastaQueLlega)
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
      puerto_com = 1;
      AbrirLlave();
      std::string aviso = testing::internal::GetCapturedStderr();
      EXPECT_EQ(aviso, std::string("No se puede abrir /dev/ttyS0: ") + caso.motivo +
                          "; se transmite sin PTT y se reintenta cada 3 s\n");
      EXPECT_FALSE(LlaveAbierta());
      EXPECT_TRUE(PttAusente());
      EXPECT_EQ(Motivo(), caso.motivo);

      testing::internal::CaptureStderr();
      Llavear(FALSE);
      Llavear(TRUE);
      ReabrirLlave();
      Llavear(FALSE);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(Llamadas(), "open open open open open");
      EXPECT_EQ(TomarEventos(), "");

      llamadasSerie.clear();
      errorAbrirSerie = 0;
      msPrueba = 0;
      testing::internal::CaptureStderr();
      Llavear(TRUE);
      Llavear(FALSE);
      Llavear(TRUE);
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

      CerrarLlave();
      EXPECT_FALSE(PttAusente());
      llamadasSerie.clear();
      Llavear(TRUE);
      ReabrirLlave();
      EXPECT_EQ(Llamadas(), "");
   }
}

// ReabrirLlave opens only a device chosen and not open: nothing before an
// open, with VOX or with the device open.
TEST_F(LlaveTransmisor, ReabrirSoloSiFalta)
{
   ReabrirLlave();
   puerto_com = PUERTO_VOX;
   AbrirLlave();
   ReabrirLlave();
   puerto_com = 2;
   AbrirLlave();
   llamadasSerie.clear();
   ReabrirLlave();
   EXPECT_EQ(Llamadas(), "");
}

// A line that is not a serial port (ENOTTY) or refuses (EPERM) stays open:
// the first failure of a run is reported with the device and the reason,
// the next request that works is reported as a recovery.
TEST_F(LlaveTransmisor, FalloDeLlaveSeAvisaUnaVezYLaRecuperacionTambien)
{
   for (int error : {ENOTTY, EPERM}) {
      SCOPED_TRACE(error);
      ReiniciarEstacionPrueba();
      puerto_com = 1;
      AbrirLlave();
      guionIoctl = {error, error, error, 0, 0, error};
      testing::internal::CaptureStderr();
      Llavear(FALSE);
      Llavear(TRUE);
      Llavear(FALSE);
      std::string fallo = testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
      Llavear(TRUE);
      Llavear(FALSE);
      std::string recuperado = testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
      Llavear(TRUE);
      std::string otraVez = testing::internal::GetCapturedStderr();

      EXPECT_EQ(fallo, std::string("Fallo al bajar RTS en /dev/ttyS0: ") + strerror(error) + "\n");
      EXPECT_EQ(recuperado, "RTS de nuevo bajo control en /dev/ttyS0\n");
      EXPECT_EQ(otraVez, std::string("Fallo al subir RTS en /dev/ttyS0: ") + strerror(error) + "\n");
      EXPECT_EQ(Llamadas(), "open GET EXCL BIC! BIS! BIC! BIS BIC BIS!");
      CerrarLlave();
   }
}

// A device that goes away while keyed (EIO, ENXIO, ENODEV) is closed and
// opened again before the next request, as often as it takes, without a
// word more than its failure; once back, RTS is lowered at once and the
// request then carried out.
TEST_F(LlaveTransmisor, DispositivoQueDesapareceSeReabreYBajaRtsAlVolver)
{
   for (int error : {EIO, ENXIO, ENODEV}) {
      SCOPED_TRACE(error);
      ReiniciarEstacionPrueba();
      puerto_com = 2;
      AbrirLlave();
      Llavear(FALSE);
      guionIoctl = {error};
      testing::internal::CaptureStderr();
      Llavear(TRUE);
      std::string motivoPerdido = Motivo();
      errorAbrirSerie = ENOENT;
      Llavear(FALSE);
      Llavear(TRUE);
      std::string fallo = testing::internal::GetCapturedStderr();
      EXPECT_FALSE(LlaveAbierta());
      errorAbrirSerie = 0;
      TomarEventos();
      testing::internal::CaptureStderr();
      Llavear(TRUE);
      std::string recuperado = testing::internal::GetCapturedStderr();
      EXPECT_EQ(motivoPerdido, strerror(error));
      EXPECT_EQ(Motivo(), "");

      EXPECT_EQ(fallo, std::string("Fallo al subir RTS en /dev/ttyS1: ") + strerror(error) + "\n");
      EXPECT_EQ(recuperado, "RTS de nuevo bajo control en /dev/ttyS1\n");
      EXPECT_EQ(Llamadas(), "open GET EXCL BIC BIS! close open open open GET EXCL BIC BIS");
      EXPECT_EQ(TomarEventos(), "RTS- RTS+");
      EXPECT_TRUE(LlaveAbierta());
      CerrarLlave();
   }
}

// Gone while keyed and back by the shutdown: its release opens it again and
// lowers RTS before the port is closed.
TEST_F(LlaveTransmisor, ElCierreBajaRtsEnUnDispositivoQueHaVuelto)
{
   puerto_com = 1;
   AbrirLlave();
   guionIoctl = {EIO};
   testing::internal::CaptureStderr();
   Llavear(TRUE);
   Llavear(FALSE);
   CerrarLlave();
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(Llamadas(), "open GET EXCL BIS! close open GET EXCL BIC BIC close");
}

}  // namespace
