// The transmitter's watchdog on the test station's clock: RTS on the fake
// serial device (COM1), the watchdog's looks taken by hand at chosen times
// (as its thread takes them when they fall due), its words from stderr.
#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "comun/guardian.h"
#include "comun/parada.h"
#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/reproduccion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "platform/despertador.h"

namespace {

const std::string PREFIJO = "Vigilante de transmision: [0-9]{2}:[0-9]{2}:[0-9]{2} ";

std::string Disparo(const std::string &segundos, const std::string &paso)
{
   return PREFIJO + "el programa no responde desde hace " + segundos +
          " s con el transmisor en el aire \\(ultimo paso: " + paso + "\\): RTS bajado en /dev/ttyS0\n";
}

std::string Vuelta(const std::string &segundos)
{
   return PREFIJO + "el programa responde de nuevo tras " + segundos + " s; el transmisor sigue liberado\n";
}

class Guardian : public MotorPrueba {
protected:
   void SetUp() override
   {
      MotorPrueba::SetUp();
      // What an earlier test left: RTS down, any stall over.
      testing::internal::CaptureStderr();
      Llavear(FALSE);
      testing::internal::GetCapturedStderr();
      TomarEventos();
   }

   static long long Revisar() { return RevisarGuardian(SoltarLlaveVencida); }

   static void En(long long ms) { msPrueba = ms; }
};

TEST_F(Guardian, SueltaAlCumplirseElLimiteConLaLlaveDadaYLoDiceUnaVez)
{
   Llavear(TRUE);
   Latido("paso de prueba");
   TomarEventos();
   testing::internal::CaptureStderr();
   EXPECT_EQ(Revisar(), MS_LIMITE_GUARDIAN);
   En(MS_LIMITE_GUARDIAN - 1);
   EXPECT_EQ(Revisar(), 1);
   EXPECT_EQ(TomarEventos(), "");

   En(MS_LIMITE_GUARDIAN);
   EXPECT_EQ(Revisar(), -1);
   EXPECT_EQ(TomarEventos(), "RTS-");
   for (long long t : {MS_LIMITE_GUARDIAN + 1LL, 60000LL, 3600000LL}) {
      En(t);
      EXPECT_EQ(Revisar(), -1);
   }
   EXPECT_EQ(TomarEventos(), "");
   std::string aviso = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(std::regex_match(aviso, std::regex(Disparo("5", "paso de prueba")))) << aviso;
}

TEST_F(Guardian, NadaMientrasLaLlaveEstaSuelta)
{
   testing::internal::CaptureStderr();
   Llavear(TRUE);
   En(100);
   Llavear(FALSE);
   TomarEventos();
   for (long long t : {100LL, 5100LL, 60000LL, 3600000LL}) {
      En(t);
      EXPECT_EQ(Revisar(), -1);
   }
   EXPECT_EQ(TomarEventos(), "");
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Heartbeats just inside the limit for an hour keep the transmitter keyed;
// the first one missing releases it the limit after the last.
TEST_F(Guardian, LosLatidosLoCallanYElQueFaltaLoDespierta)
{
   Llavear(TRUE);
   TomarEventos();
   testing::internal::CaptureStderr();
   long long t = 0;
   for (; t <= 3600000; t += MS_LIMITE_GUARDIAN - 1) {
      En(t);
      Latido("ciclo del repetidor");
      EXPECT_EQ(Revisar(), MS_LIMITE_GUARDIAN);
      En(t + MS_LIMITE_GUARDIAN - 1);
      ASSERT_EQ(Revisar(), 1) << t;
   }
   EXPECT_EQ(TomarEventos(), "");
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

   long long ultimo = t - (MS_LIMITE_GUARDIAN - 1);
   testing::internal::CaptureStderr();
   En(ultimo + 3 * MS_LIMITE_GUARDIAN);
   EXPECT_EQ(Revisar(), -1);
   EXPECT_EQ(TomarEventos(), "RTS-");
   std::string aviso = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(std::regex_match(aviso, std::regex(Disparo("15", "ciclo del repetidor")))) << aviso;
}

// The main thread back: it says so once, finds RTS down, and its next keying
// keys again, watched as before.
TEST_F(Guardian, LaVueltaSeDiceYLaSiguienteLlaveVuelveAVigilarse)
{
   Llavear(TRUE);
   En(MS_LIMITE_GUARDIAN);
   testing::internal::CaptureStderr();
   Revisar();
   testing::internal::GetCapturedStderr();

   testing::internal::CaptureStderr();
   En(12000);
   Latido("pausa TX-RX");
   Latido("pausa TX-RX");
   std::string vuelta = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(std::regex_match(vuelta, std::regex(Vuelta("12")))) << vuelta;

   TomarEventos();
   En(13000);
   Llavear(TRUE);
   EXPECT_EQ(Revisar(), MS_LIMITE_GUARDIAN);
   testing::internal::CaptureStderr();
   En(13000 + MS_LIMITE_GUARDIAN);
   EXPECT_EQ(Revisar(), -1);
   std::string otra = testing::internal::GetCapturedStderr();
   EXPECT_EQ(TomarEventos(), "RTS+ RTS-");
   EXPECT_TRUE(std::regex_match(otra, std::regex(Disparo("5", "llave del transmisor")))) << otra;
}

// A port that refuses the release is tried again every second, told once;
// the try that works says so. A device that went away is opened again and
// RTS lowered as it comes back.
TEST_F(Guardian, UnaSueltaRechazadaSeReintentaCadaSegundo)
{
   struct {
      int error;
      const char *alReintentar;
   } casos[] = {{ENOTTY, "RTS-"}, {EIO, "RTS- RTS-"}};
   for (auto caso : casos) {
      SCOPED_TRACE(caso.error);
      if (caso.error != casos[0].error) {
         TearDown();
         SetUp();
      }
      Llavear(TRUE);
      Latido("imagen de estado");
      TomarEventos();
      guionIoctl = {caso.error};
      testing::internal::CaptureStderr();
      En(MS_LIMITE_GUARDIAN);
      EXPECT_EQ(Revisar(), MS_REINTENTO_GUARDIAN);
      En(MS_LIMITE_GUARDIAN + MS_REINTENTO_GUARDIAN / 2);
      EXPECT_EQ(Revisar(), MS_REINTENTO_GUARDIAN / 2);
      std::string fallo = testing::internal::GetCapturedStderr();
      EXPECT_EQ(TomarEventos(), "");
      EXPECT_TRUE(std::regex_match(
         fallo, std::regex("Fallo al bajar RTS en /dev/ttyS0: " + std::string(strerror(caso.error)) + "\n" + PREFIJO +
                           "el programa no responde desde hace 5 s con el transmisor en el aire \\(ultimo paso: "
                           "imagen de estado\\): no se pudo bajar RTS en /dev/ttyS0, se reintenta cada segundo\n")))
         << fallo;

      testing::internal::CaptureStderr();
      En(MS_LIMITE_GUARDIAN + MS_REINTENTO_GUARDIAN);
      EXPECT_EQ(Revisar(), -1);
      std::string soltado = testing::internal::GetCapturedStderr();
      EXPECT_EQ(TomarEventos(), caso.alReintentar);
      EXPECT_TRUE(std::regex_match(
         soltado, std::regex("RTS de nuevo bajo control en /dev/ttyS0\n" + PREFIJO + "RTS bajado en /dev/ttyS0\n")))
         << soltado;
   }
}

// The release re-reads the state under the port's lock: a heartbeat or a new
// keying that came after the watchdog decided leaves the line alone.
TEST_F(Guardian, LaSueltaNoTocaUnaLlaveQueSigueViva)
{
   char hecho[320] = "";
   Llavear(TRUE);
   En(4000);
   Latido("ciclo del repetidor");
   En(MS_LIMITE_GUARDIAN);
   TomarEventos();
   EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_NADA);

   En(10000);
   Llavear(FALSE);
   En(12000);
   Llavear(TRUE);
   En(12000 + MS_LIMITE_GUARDIAN - 1);
   TomarEventos();
   EXPECT_EQ(SoltarLlaveVencida(hecho, sizeof hecho), GUARDIAN_NADA);
   EXPECT_EQ(TomarEventos(), "");
}

std::string Parada(const std::string &senal, const std::string &hecho)
{
   return PREFIJO + "parada pedida \\(" + senal + "\\): " + hecho + "\n";
}

std::string Sigue(const std::string &segundos, bool liberado)
{
   return PREFIJO + "el programa sigue tras una parada de " + segundos + " s" +
          (liberado ? "; el transmisor sigue liberado" : "") + "\n";
}

// A stop request while keyed (the watchdog's thread carries it out): the
// transmitter released before the process stops as the signal asked, the
// operator told; once continued, told how long it was stopped, and the
// transmitter released until the next keying, which keys and is watched
// again. A request that came in while stopping is done with.
TEST_F(Guardian, UnaParadaSueltaAntesDeDetenerYSigueLiberadoHastaLaSiguienteLlave)
{
   int despertador = CrearDespertador();
   InstalarParada(despertador);
   for (int senal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
      std::string nombre = NombreParada(senal);
      SCOPED_TRACE(nombre);
      En(1000);
      Llavear(TRUE);
      TomarEventos();
      alDetenerProceso = [] {
         En(msPrueba + 7400);
         raise(SIGTSTP);
      };
      testing::internal::CaptureStderr();
      AtenderParada(senal, SoltarParaParada, ReanudarTrasParada);
      Latido("ciclo del repetidor");
      std::string avisos = testing::internal::GetCapturedStderr();
      EXPECT_EQ(TomarEventos(), "RTS- parada:" + nombre);
      EXPECT_TRUE(std::regex_match(avisos, std::regex(Parada(nombre, "RTS bajado en /dev/ttyS0") + Sigue("7", true))))
         << avisos;
      EXPECT_EQ(TomarParadaPedida(), 0);

      En(msPrueba + 60000);
      EXPECT_EQ(Revisar(), -1);
      Llavear(TRUE);
      EXPECT_EQ(Revisar(), MS_LIMITE_GUARDIAN);
      EXPECT_EQ(TomarEventos(), "RTS+");
      Llavear(FALSE);
   }
   QuitarParada();
   close(despertador);
}

// A release the device refuses is told, and the stop goes ahead: the
// operator asked for it, and a stopped process could not try again anyway.
TEST_F(Guardian, UnaParadaConLaSueltaRechazadaSeDetieneIgualmente)
{
   Llavear(TRUE);
   TomarEventos();
   guionIoctl = {EPERM};
   alDetenerProceso = [] { En(msPrueba + 3000); };
   testing::internal::CaptureStderr();
   AtenderParada(SIGTSTP, SoltarParaParada, ReanudarTrasParada);
   std::string avisos = testing::internal::GetCapturedStderr();
   EXPECT_EQ(TomarEventos(), "parada:SIGTSTP");
   EXPECT_TRUE(std::regex_match(
      avisos,
      std::regex("Fallo al bajar RTS en /dev/ttyS0: " + std::string(strerror(EPERM)) + "\n" +
                 Parada("SIGTSTP", "no se pudo bajar RTS en /dev/ttyS0; se detiene igualmente") + Sigue("3", false))))
      << avisos;
}

// The state of thread `tid` of this process as /proc shows it ('R', 'S'...).
char EstadoHilo(pid_t tid)
{
   std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
   std::string linea;
   std::getline(stat, linea);
   size_t fin = linea.rfind(')');
   return (fin == std::string::npos || fin + 2 >= linea.size()) ? '?' : linea[fin + 2];
}

// A keying asked between the release and the continue (by the main thread,
// before the process has stopped) waits for the continue: it never keys a
// process that is stopping.
TEST_F(Guardian, UnaLlaveDuranteLaParadaEsperaALaContinuacion)
{
   std::atomic<pid_t> tid{0};
   std::atomic<bool> hecha{false};
   std::thread llave;
   std::string mientras;
   alDetenerProceso = [&] {
      llave = std::thread([&] {
         tid = gettid();
         Llavear(TRUE);
         hecha = true;
      });
      // Until the keying thread waits, or has keyed.
      while (!hecha && (tid == 0 || EstadoHilo(tid) != 'S'))
         sched_yield();
      mientras = hecha ? TomarEventos() : eventos;
   };
   testing::internal::CaptureStderr();
   AtenderParada(SIGTSTP, SoltarParaParada, ReanudarTrasParada);
   llave.join();
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(mientras, "RTS- parada:SIGTSTP");
   EXPECT_EQ(TomarEventos(), "RTS- parada:SIGTSTP RTS+");
   Llavear(FALSE);
}

// The engine keyed, its heartbeats and a stall, the watchdog looking at every
// millisecond the clock moves, as its thread would.
class GuardianMotor : public Guardian {
protected:
   long long primeraBajada = -1;

   void SetUp() override
   {
      Guardian::SetUp();
      alAvanzarReloj = [this] {
         Revisar();
         if (primeraBajada < 0 && eventos.find("RTS-") != std::string::npos)
            primeraBajada = msPrueba;
      };
   }
};

// A playback and a beacon of a minute each: the waits' heartbeats keep the
// watchdog quiet and the engine's order is the usual one.
TEST_F(GuardianMotor, UnaEmisionLargaNoLoDespierta)
{
   parametroTxTope = 120;
   ArrancarMotor();
   TomarEventos();
   Grabar(1200);
   // 55 samples of 11025 Hz in each 5 ms between two polls.
   posicionVoz = [](const SAMPLE *, int llamada) { return llamada * 55; };
   testing::internal::CaptureStderr();
   ReproducirGrabacion();
   EXPECT_GE(msPrueba, 60000);
   EXPECT_EQ(TomarEventos(), "capt- RTS+ V4 voz:grabacion V3 RTS- espera1 V1 capt+");

   CargarVozDat(40);
   numeroIncidencias = 7;
   posicionVoz = [](const SAMPLE *, int llamada) { return llamada < 4000 ? 0 : -1; };
   EnviarBaliza();
   EXPECT_EQ(TomarEventos(), "capt- RTS+ Vbaliza voz:p39 voz:p37 voz:p28 V3 RTS- espera1 V1 capt+");
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
   EXPECT_EQ(primeraBajada, -1);
}

// The end picture hangs for 20 s after the recording has played: RTS comes
// down the limit after the last heartbeat; when the picture is back, the
// engine's own release tells of the return and the engine goes on.
TEST_F(GuardianMotor, UnaImagenColgadaNoDejaElTransmisorEnElAire)
{
   Grabar(20);
   posicionVoz = [](const SAMPLE *, int llamada) { return llamada < 100 ? llamada : -1; };
   long long colgada = -1;
   alMostrarVideo = [&](int n) {
      if (n != 3)
         return;
      colgada = msPrueba;
      for (int ms = 0; ms < 20000; ms++)
         AvanzarReloj(1);
   };
   testing::internal::CaptureStderr();
   ReproducirGrabacion();
   std::string avisos = testing::internal::GetCapturedStderr();

   EXPECT_EQ(TomarEventos(), "capt- RTS+ V4 voz:grabacion V3 RTS- RTS- espera1 V1 capt+");
   EXPECT_EQ(primeraBajada, colgada + MS_LIMITE_GUARDIAN);
   EXPECT_TRUE(std::regex_match(avisos, std::regex(Disparo("5", "reproduccion de la grabacion") + Vuelta("20"))))
      << avisos;
}

}  // namespace
