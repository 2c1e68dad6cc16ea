// End signals (SIGINT, SIGTERM, SIGHUP) at random moments of every phase of
// a run of the real program: its start, the two option dialogs, the title
// screen and the engine (start-up, standby, a reception, its playback, the
// shutdown), the start with arguments, a fatal message window, the
// capability test and the setup utility. Whatever the moment, the program
// must end in time with the status its phase gives (README, "Starting"),
// never crash or abort, never leave the transmitter keyed, and leave log.txt
// and grabar.raw whole.
//
// Each test is one phase, run BRISALTO_SENALES_RONDAS times (1 unless set;
// scripts/senales.sh runs a few hundred by hand). The moments come from a
// seed written to stdout: always the same one unless
// BRISALTO_SENALES_SEMILLA gives another (scripts/senales.sh gives a random
// one), so that a fault the suite finds shows every time. The artefacts of
// a run are kept only when it failed.
//
// Apart from those (SenalQueTermina): any other signal whose default action
// ends the program, sent while the transmitter is keyed, ends it by that
// action, after the transmitter's release.
#include "comun/errores.h"
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

using namespace e2e;

namespace {

int Rondas()
{
   const char *rondas = getenv("BRISALTO_SENALES_RONDAS");
   return (rondas != nullptr && atoi(rondas) > 0) ? atoi(rondas) : 1;
}

constexpr unsigned kSemillaFija = 1;

std::mt19937 &Azar()
{
   static std::mt19937 azar = [] {
      const char *dada = getenv("BRISALTO_SENALES_SEMILLA");
      unsigned semilla = dada != nullptr ? (unsigned)strtoul(dada, nullptr, 10) : kSemillaFija;
      printf("BRISALTO_SENALES_SEMILLA=%u\n", semilla);
      return std::mt19937(semilla);
   }();
   return azar;
}

double Entre(double desde, double hasta)
{
   return std::uniform_real_distribution<double>(desde, hasta)(Azar());
}

int SenalDeFin()
{
   const int senales[] = {SIGINT, SIGTERM, SIGHUP};
   return senales[std::uniform_int_distribution<int>(0, 2)(Azar())];
}

// One run of a phase: the program, the signal and when it was sent.
struct Corrida {
   Brisalto b;
   int senal = SIGTERM;
   double tras = 0;  // seconds after the phase's mark

   explicit Corrida(const std::string &nombre) : b(nombre), senal(SenalDeFin()) {}

   // Sleeps the random moment within [desde, hasta) and sends the signal.
   void Enviar(double desde, double hasta)
   {
      tras = Entre(desde, hasta);
      Dormir(tras);
      b.Senal(senal);
   }

   std::string Que() const
   {
      return std::string(strsignal(senal)) + " " + std::to_string(tras) + " s after the mark (" + b.Artefactos() + ")";
   }
};

// What every run must show: an end within 20 s with one of `estados`,
// nothing from a sanitizer or the library's own shutdown by signal (which
// runs inside the signal handler), and the transmitter released if it was
// ever keyed. The artefacts go when all held.
void Comprobar(Corrida &c, const std::set<int> &estados)
{
   int estado = c.b.EsperarFin(20);
   std::string error = c.b.Stderr();
   EXPECT_TRUE(estados.count(estado)) << "exit status " << estado << ", " << c.Que() << "\n" << error;
   for (const char *mal : {"Sanitizer", "runtime error", "Shutting down Allegro"})
      EXPECT_EQ(error.find(mal), std::string::npos) << c.Que() << "\n" << error;
   std::vector<Pulso> pulsos = PulsosRts(c.b.Serie());
   if (!pulsos.empty()) {
      EXPECT_LT(pulsos.back().baja, 1e18) << "RTS left up; " << c.Que();
   }
   if (!::testing::Test::HasFailure())
      std::filesystem::remove_all(c.b.Artefactos());
}

std::string Nombre(const char *fase, int ronda)
{
   return std::string("senales_") + fase + "_" + std::to_string(ronda);
}

// Until the dialogs have closed the system ends the program (128 + the
// signal): nothing but the PTT port is open, unkeyed.
std::set<int> PorLaSenal(const Corrida &c)
{
   return {128 + c.senal};
}

// From the library's start to the first frames of the video dialog.
TEST(Senales, AlArrancar)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("arranque", ronda));
      c.b.Copiar("datos.dat");
      c.b.Arrancar();
      c.Enviar(0, 1.5);
      Comprobar(c, PorLaSenal(c));
   }
}

TEST(Senales, EnElDialogoDeVideo)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("video", ronda));
      c.b.Copiar("datos.dat");
      c.b.Arrancar();
      ASSERT_TRUE(c.b.EsperarPantalla(320, 200, 60)) << c.b.Stderr();
      c.Enviar(0, 1.0);
      Comprobar(c, PorLaSenal(c));
   }
}

// COM1 chosen: the port is open and unkeyed while the repeater dialog runs.
TEST(Senales, EnElDialogoDelRepetidor)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("repetidor", ronda));
      c.b.Copiar("datos.dat");
      c.b.Arrancar();
      ASSERT_TRUE(c.b.EsperarPantalla(320, 200, 60)) << c.b.Stderr();
      c.b.Elegir(video::kPuerto, 1);
      Imagen video = c.b.Captura("dialogo_video");
      c.b.Teclas("ctrl+a");
      ASSERT_TRUE(c.b.EsperarPantalla(640, 480, 60, &video)) << c.b.Stderr();
      c.Enviar(0, 1.0);
      Comprobar(c, PorLaSenal(c));
   }
}

// Repeater mode on COM1 with both logs and the title screen: the title (a
// few seconds, keyed), the engine start, standby, a call 5 s into the
// capture, its recording and playback. From the end of the repeater dialog
// on, an end signal ends the run in order (status 0); a second one, at
// times, comes while it does, and at times the program was stopped and
// continued (Ctrl+Z, fg) before.
TEST(Senales, EnElMotor)
{
   Entrada entrada;
   entrada.Silencio(5.0).Ruido(2.0, 40, 7).Silencio(30);
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("motor", ronda));
      c.b.Copiar("datos.dat");
      c.b.PonerEntrada(entrada.wav);
      c.b.Arrancar();
      Eleccion e;
      e.listasVideo = {{video::kPuerto, 1}};
      e.marcarRepetidor = {repetidor::kLogTxt, repetidor::kLogRaw};
      ASSERT_TRUE(PasarDialogos(c.b, e)) << c.b.Stderr();
      if (Entre(0, 1) < 0.25) {
         Dormir(Entre(0, 8));
         c.b.Senal(SIGTSTP);
         Dormir(0.3);
         c.b.Senal(SIGCONT);
      }
      c.Enviar(0, 14);
      if (Entre(0, 1) < 0.5) {
         Dormir(Entre(0, 0.5));
         c.b.Senal(SenalDeFin());
      }
      int estado = c.b.EsperarFin(20);
      std::string error = c.b.Stderr();
      EXPECT_EQ(estado, 0) << c.Que() << "\n" << error;
      bool exacto = true;
      if (c.b.Existe("log.txt"))
         LeerLog(c.b.Texto("log.txt"), &exacto);
      EXPECT_TRUE(exacto) << c.b.Texto("log.txt") << c.Que();
      EXPECT_EQ(c.b.Bytes("grabar.raw").size() % 551, 0u) << c.Que();
      Comprobar(c, {0});
   }
}

// The start with arguments: a signal before its handlers are in place ends
// it as the system ends any program, after that in order.
TEST(Senales, EnModoConsola)
{
   Entrada entrada;
   entrada.Silencio(2.0).Ruido(2.0, 40, 4).Silencio(20);
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("consola", ronda));
      c.b.PonerEntrada(entrada.wav);
      c.b.entorno = {{"DISPLAY", ""}};
      c.b.Arrancar({"x"});
      c.Enviar(0, 6);
      Comprobar(c, {0, 128 + c.senal});
   }
}

// log.txt cannot be opened (a directory has its name): after the title
// and the engine's shutdown, the message window is up; the signal closes it
// and the program ends as after OK. The dialogs keep their initial
// choices: no list to click.
TEST(Senales, ConElMensajeDeError)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("mensaje", ronda));
      c.b.Copiar("datos.dat");
      std::filesystem::create_directory(c.b.Trabajo() + "/log.txt");
      c.b.Arrancar();
      ASSERT_TRUE(PasarDialogos(c.b, Eleccion())) << c.b.Stderr();
      ASSERT_TRUE(EsperarVentanaMensaje(30)) << c.b.Stderr();
      c.Enviar(0, 1.0);
      Comprobar(c, {ESTADO_FALLO_PERMANENTE});
   }
}

// TEST ticked: until its report is shown the system ends it; with the
// report up, as after OK (status 0).
TEST(Senales, EnElTestDeSonido)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("test", ronda));
      c.b.Copiar("datos.dat");
      c.b.Arrancar();
      ASSERT_TRUE(c.b.EsperarPantalla(320, 200, 60)) << c.b.Stderr();
      c.b.Marcar(video::kTest);
      c.b.Teclas("ctrl+a");
      c.Enviar(0, 3.0);
      Comprobar(c, {0, 128 + c.senal});
   }
}

// SETUP ticked: the setup utility, from its opening to its main menu.
TEST(Senales, EnElSetup)
{
   for (int ronda = 0; ronda < Rondas(); ronda++) {
      Corrida c(Nombre("setup", ronda));
      c.b.Copiar("datos.dat");
      c.b.Copiar("setup.dat");
      c.b.Arrancar();
      ASSERT_TRUE(c.b.EsperarPantalla(320, 200, 60)) << c.b.Stderr();
      c.b.Marcar(video::kSetup);
      c.b.Teclas("ctrl+a");
      c.Enviar(0, 4.0);
      Comprobar(c, PorLaSenal(c));
   }
}

// A station run (no X server) in direct keying, keyed on an inverted DTR
// (low keys, and the line keeps its level after the end): one call from
// 2.3 s after the engine start, and the signal as soon as the line keys for
// it. The fake serial line is at a path the station file maps COM1 to.
TEST(SenalQueTermina, SueltaElTransmisorAntes)
{
   const char *porId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
   Entrada entrada;
   entrada.Silencio(2.3).Ruido(2.0, 40, 31).Silencio(8);
   for (int senal : {SIGALRM, SIGRTMAX}) {
      SCOPED_TRACE(strsignal(senal));
      Brisalto b("senales_termina_" + std::to_string(senal));
      b.PonerEntrada(entrada.wav);
      std::ofstream(b.Trabajo() + "/estacion.ini")
         << "[estacion]\nrepetidor = no\numbral_tx_off = 0''\ndispositivo_com1 = " << porId
         << "\npuerto_tx = COM1\nlinea_ptt = DTR\nptt_invertido = si\n";
      b.entorno = {{"DISPLAY", ""}, {"BRISALTO_SERIE_DISPOSITIVOS", porId}};
      b.Arrancar({"--estacion", "estacion.ini"});
      ASSERT_GT(b.EsperarSerie("dtr", 0, 1, 60), 0) << "not keyed for the call\n" << b.Stderr();
      double enviada = Ahora();
      b.Senal(senal);
      EXPECT_EQ(b.EsperarFin(20), 128 + senal) << b.Stderr();
      EventoSerie ultimo;
      for (const EventoSerie &e : b.Serie())
         if (e.tipo == "dtr")
            ultimo = e;
      EXPECT_EQ(ultimo.valor, 1) << "DTR left low: keyed after the end";
      EXPECT_GT(ultimo.t, enviada - 0.01) << "released before the signal";
      if (!::testing::Test::HasFailure())
         std::filesystem::remove_all(b.Artefactos());
   }
}

}  // namespace
