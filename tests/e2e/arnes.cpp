// The harness itself: the fake serial lines and the audio analysis the
// end-to-end tests rely on.
#include "tests/support/corrida.h"
#include "tests/support/parada_x.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace e2e;

namespace {

// Runs the RTS test program with the interposer, the interposer's settings
// given (failures, a slow answer, more device paths) and the program's
// arguments; returns its events and, in *salida, its exit status.
std::vector<EventoSerie> Teclear(const std::string &registro,
                                 const std::vector<std::pair<const char *, const char *>> &ajustes = {},
                                 const std::vector<std::string> &argumentos = {}, int *salida = nullptr)
{
   std::remove(registro.c_str());
   pid_t pid = fork();
   if (pid == 0) {
      setenv("LD_PRELOAD", BRISALTO_SERIE_FALSA, 1);
      setenv("BRISALTO_SERIE_REGISTRO", registro.c_str(), 1);
      std::string asan = "verify_asan_link_order=0";
      if (const char *previo = getenv("ASAN_OPTIONS"))
         asan = std::string(previo) + ":" + asan;
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      for (const auto &a : ajustes)
         setenv(a.first, a.second, 1);
      std::vector<char *> argv = {const_cast<char *>(BRISALTO_SERIE_PRUEBA)};
      for (const std::string &a : argumentos)
         argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(BRISALTO_SERIE_PRUEBA, argv.data());
      _exit(127);
   }
   int estado = -1;
   waitpid(pid, &estado, 0);
   EXPECT_TRUE(WIFEXITED(estado));
   if (salida != nullptr)
      *salida = WEXITSTATUS(estado);
   std::vector<EventoSerie> eventos;
   std::istringstream s(LeerFichero(registro));
   std::string linea;
   while (std::getline(s, linea)) {
      std::istringstream l(linea);
      EventoSerie e;
      l >> e.t >> e.tipo;
      if (e.tipo == "rts" || e.tipo == "rts-fail" || e.tipo == "dtr" || e.tipo == "dtr-fail" || e.tipo == "hupcl")
         l >> e.valor;
      std::getline(l, e.resto);
      eventos.push_back(e);
   }
   return eventos;
}

class Arnes : public ::testing::Test {
protected:
   void SetUp() override { std::filesystem::create_directories(BRISALTO_DIR_ARTEFACTOS); }
};

TEST_F(Arnes, SerieFalsaRegistraAperturasRtsYCierres)
{
   double antes = Ahora();
   auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie.txt");
   ASSERT_EQ(ev.size(), 7u);
   EXPECT_EQ(ev[0].tipo, "open");
   EXPECT_NE(ev[0].resto.find("/dev/ttyS1"), std::string::npos);
   EXPECT_NE(ev[0].resto.find("flags=0x80902"), std::string::npos) << ev[0].resto;  // RDWR|NONBLOCK|NOCTTY|CLOEXEC
   EXPECT_EQ(ev[1].tipo, "rts");
   EXPECT_EQ(ev[1].valor, 0);
   EXPECT_EQ(ev[2].valor, 1);
   EXPECT_EQ(ev[3].valor, 0);
   EXPECT_EQ(ev[4].tipo, "close");
   EXPECT_NE(ev[5].resto.find("/dev/ttyS3"), std::string::npos);
   EXPECT_EQ(ev[6].tipo, "close");
   EXPECT_GE(ev[0].t, antes - 0.01);
   EXPECT_LE(ev[6].t, Ahora() + 0.01);
   auto pulsos = PulsosRts(ev);
   ASSERT_EQ(pulsos.size(), 1u);
   EXPECT_NEAR(pulsos[0].baja - pulsos[0].sube, 0.1, 0.05);
}

TEST_F(Arnes, SerieFalsaPuedeNegarElDispositivo)
{
   auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_falla.txt",
                     {{"BRISALTO_SERIE_FALLA", "/dev/ttyS1"}});
   ASSERT_GE(ev.size(), 1u);
   EXPECT_EQ(ev[0].tipo, "open-fail");
   for (const auto &e : ev)
      EXPECT_NE(e.tipo, "rts");
}

// Any path listed in BRISALTO_SERIE_DISPOSITIVOS is a fake line too (it need
// not exist; a by-path name holds colons); DTR changes are logged as RTS
// changes are, a request on both lines as two events, and HUPCL cleared from
// the line's settings as "hupcl 0". A path not listed is left to the system.
TEST_F(Arnes, SerieFalsaAceptaOtrasRutasYRegistraDtr)
{
   const std::string porRuta = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
   const std::string lista = "/dev/ttyUSB0 " + porRuta;
   struct {
      std::string dispositivo;
      int salida;
      std::vector<std::string> eventos;
   } casos[] = {
      {"/dev/ttyUSB0", 0, {"open", "hupcl 0", "rts 0", "dtr 0", "dtr 1", "dtr 0", "close"}},
      {porRuta, 0, {"open", "hupcl 0", "rts 0", "dtr 0", "dtr 1", "dtr 0", "close"}},
      {"/dev/ttyUSB7", 1, {}},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.dispositivo);
      int salida = -1;
      auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_rutas.txt",
                        {{"BRISALTO_SERIE_DISPOSITIVOS", lista.c_str()}}, {caso.dispositivo, "dtr"}, &salida);
      EXPECT_EQ(salida, caso.salida);
      std::vector<std::string> vistos;
      for (const auto &e : ev)
         vistos.push_back(
            e.tipo == "rts" || e.tipo == "dtr" || e.tipo == "hupcl" ? e.tipo + " " + std::to_string(e.valor) : e.tipo);
      EXPECT_EQ(vistos, caso.eventos);
      if (!ev.empty()) {
         EXPECT_EQ(ev[0].resto.substr(0, caso.dispositivo.size() + 1), " " + caso.dispositivo) << ev[0].resto;
      }
      EXPECT_TRUE(PulsosRts(ev).empty());
   }
}

// TIOCMGET reads the line's state and TIOCEXCL is taken and logged. While
// the file BRISALTO_SERIE_NO_ABRE names exists, the fake devices do not
// open, with the error it names (an adapter not plugged in, a line another
// program holds); removed, they open again.
TEST_F(Arnes, SerieFalsaTomaLaLineaYPuedeNoAbrirHastaQueSeQuite)
{
   const std::string testigo = std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_no_abre";
   struct {
      const char *contenido;  // nullptr: no file
      int salida;
      std::vector<std::string> eventos;
   } casos[] = {
      {"ENOENT\n", 1, {"open-fail ENOENT"}},
      {"EBUSY\n", 2, {"open-fail EBUSY"}},
      {nullptr, 0, {"open", "excl", "close"}},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.contenido != nullptr ? caso.contenido : "sin fichero");
      std::remove(testigo.c_str());
      if (caso.contenido != nullptr)
         std::ofstream(testigo) << caso.contenido;
      int salida = -1;
      auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_excl.txt",
                        {{"BRISALTO_SERIE_NO_ABRE", testigo.c_str()}}, {"/dev/ttyS2", "excl"}, &salida);
      EXPECT_EQ(salida, caso.salida);
      std::vector<std::string> vistos;
      for (const auto &e : ev)
         vistos.push_back(e.tipo == "open-fail" ? e.tipo + e.resto.substr(e.resto.rfind(' ')) : e.tipo);
      EXPECT_EQ(vistos, caso.eventos);
   }
   std::remove(testigo.c_str());
}

// The RTS requests chosen fail with the error chosen (the program raises and
// lowers RTS once after lowering it).
TEST_F(Arnes, SerieFalsaPuedeFallarPeticionesRts)
{
   auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_falla_rts.txt",
                     {{"BRISALTO_SERIE_FALLA_RTS", "EIO:2:2"}});
   ASSERT_EQ(ev.size(), 7u);
   EXPECT_EQ(ev[1].tipo, "rts");
   EXPECT_EQ(ev[1].valor, 0);
   EXPECT_EQ(ev[2].tipo, "rts-fail");
   EXPECT_EQ(ev[2].valor, 1);
   EXPECT_NE(ev[2].resto.find("EIO"), std::string::npos) << ev[2].resto;
   EXPECT_EQ(ev[3].tipo, "rts-fail");
   EXPECT_EQ(ev[3].valor, 0);
   EXPECT_EQ(ev[4].tipo, "close");
}

// The RTS request chosen is logged when it comes and answered late: the
// program's next step (the release 0.1 s after the keying) comes that much
// later.
TEST_F(Arnes, SerieFalsaPuedeResponderTardeAUnaPeticionRts)
{
   auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_retardo_rts.txt",
                     {{"BRISALTO_SERIE_RETARDO_RTS", "2:400"}});
   auto pulsos = PulsosRts(ev);
   ASSERT_EQ(pulsos.size(), 1u);
   EXPECT_GE(pulsos[0].baja - pulsos[0].sube, 0.5);
}

// With a process to stop, the held request stops it as it comes, logged
// right after the request; with no request held, nothing is stopped.
TEST_F(Arnes, SerieFalsaParaUnProcesoEnLaPeticionRetenida)
{
   for (bool retenida : {true, false}) {
      SCOPED_TRACE(retenida ? "held" : "not held");
      pid_t dormido = fork();
      if (dormido == 0) {
         pause();
         _exit(0);
      }
      std::string pid = std::to_string(dormido);
      std::vector<std::pair<const char *, const char *>> ajustes = {{"BRISALTO_SERIE_PARAR", pid.c_str()}};
      if (retenida)
         ajustes.push_back({"BRISALTO_SERIE_RETARDO_RTS", "2:300"});
      auto ev = Teclear(std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes_serie_parar.txt", ajustes);
      EXPECT_EQ(EstadoProceso(dormido) == 'T', retenida);
      kill(dormido, SIGKILL);
      kill(dormido, SIGCONT);
      waitpid(dormido, nullptr, 0);
      std::vector<std::string> vistos;
      for (const auto &e : ev)
         vistos.push_back(e.tipo == "rts" ? e.tipo + " " + std::to_string(e.valor) : e.tipo);
      std::vector<std::string> esperados = {"open", "rts 0", "rts 1", "rts 0", "close", "open", "close"};
      if (retenida)
         esperados.insert(esperados.begin() + 3, "sigstop");
      ASSERT_EQ(vistos, esperados);
      if (retenida) {
         EXPECT_EQ(ev[3].resto, " pid=" + pid);
         EXPECT_LT(ev[3].t - ev[2].t, 0.05) << "stopped as the request came";
         EXPECT_GE(ev[4].t - ev[2].t, 0.3) << "then held";
      }
   }
}

TEST_F(Arnes, WavIdaYVuelta)
{
   Entrada e;
   e.Silencio(0.1).Ruido(0.2, 40, 7).Tono(0.1, 1000, 60);
   std::string ruta = std::string(BRISALTO_DIR_ARTEFACTOS) + "/arnes.wav";
   ASSERT_TRUE(EscribirWav(ruta, e.wav));
   Wav leido;
   std::string error;
   ASSERT_TRUE(LeerWav(ruta, &leido, &error)) << error;
   EXPECT_EQ(leido.radio, 11025);
   EXPECT_EQ(leido.bits, 8);
   EXPECT_EQ(leido.datos, e.Bytes());
   // Levels as the engine measures them.
   EXPECT_EQ(Nivel(e.Bytes().data(), 551), 0);
   EXPECT_NEAR(Nivel(e.Bytes().data() + 1200, 551), 40, 3);
   EXPECT_NEAR(Nivel(e.Bytes().data() + 3400, 551), 38, 3);
}

TEST_F(Arnes, LocalizaUnTrozoRemuestreadoYAtenuado)
{
   Entrada e;
   e.Silencio(1.0).Ruido(2.0, 40, 3).Silencio(1.0);
   std::vector<float> x = MuestrasDeBytes(e.Bytes());
   // "On the air" at 22050 Hz, half the amplitude, starting 0.25 s late.
   std::vector<float> aire = Remuestrear(x, 11025, 22050);
   aire.insert(aire.begin(), 5512, 0.0f);
   for (float &v : aire)
      v *= 0.5f;
   Wav w;
   w.radio = 22050;
   w.bits = 16;
   for (float v : aire) {
      int16_t s = static_cast<int16_t>(std::lround(v * 32767));
      w.datos.push_back(static_cast<uint8_t>(s));
      w.datos.push_back(static_cast<uint8_t>(s >> 8));
   }
   Aire a(w, 100.0);
   std::vector<float> patron(x.begin() + 11025, x.begin() + 11025 + 4000);
   Aire::Hallado h = a.Buscar(patron, 11025, 100.5, 102.0);
   EXPECT_GT(h.correlacion, 0.9);  // worst case: half a sample off
   EXPECT_NEAR(h.t, 100.0 + 0.25 + 1.0, 0.001);
   EXPECT_NEAR(a.PrimerSonido(100, 104, 0.01), 101.25, 0.01);
   EXPECT_NEAR(a.UltimoSonido(100, 105, 0.01), 103.25, 0.01);
}

TEST_F(Arnes, TrozosDeUnaGrabacion)
{
   Entrada e;
   e.Silencio(1.0).Ruido(3.0, 40, 5).Silencio(1.0);
   const auto &b = e.Bytes();
   std::vector<uint8_t> raw(551 * 7);
   std::copy(b.begin() + 551 * 25, b.begin() + 551 * 30, raw.begin());
   std::copy(b.begin() + 551 * 40, b.begin() + 551 * 42, raw.begin() + 551 * 5);
   auto t = Trozos(raw, b, 551);
   ASSERT_EQ(t.size(), 2u);
   EXPECT_EQ(t[0].inicio, 551 * 25);
   EXPECT_EQ(t[0].largo, 551 * 5);
   EXPECT_EQ(t[1].inicio, 551 * 40);
   EXPECT_EQ(t[1].largo, 551 * 2);
}

// A client's connection to the display, made in a child: its status once it
// is made, or -1 while it is still waiting after `segundos`.
int ConectarEn(pid_t hijo, double segundos)
{
   for (double limite = Ahora() + segundos;; Dormir(0.01)) {
      int estado = 0;
      if (waitpid(hijo, &estado, WNOHANG) == hijo)
         return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
      if (Ahora() >= limite)
         return -1;
   }
}

TEST_F(Arnes, ParadaXDetieneLaPantallaMientrasDura)
{
   pid_t servidor = -1, hijo = -1;
   {
      ParadaX x;
      servidor = x.Pid();
      ASSERT_GT(servidor, 0) << "no BRISALTO_XVFB_PID: run under tests/support/con_xvfb.sh";
      EXPECT_EQ(LeerFichero("/proc/" + std::to_string(servidor) + "/comm"), "Xvfb\n");
      ASSERT_TRUE(x.Parar());
      EXPECT_EQ(EstadoProceso(servidor), 'T');
      hijo = fork();
      if (hijo == 0) {
         Display *d = XOpenDisplay(nullptr);
         _exit(d != nullptr ? 0 : 1);
      }
      ASSERT_GT(hijo, 0);
      EXPECT_EQ(ConectarEn(hijo, 0.5), -1) << "the display answered while stopped";
   }
   // Gone out of scope: the server goes on, and the waiting client is served.
   EXPECT_NE(EstadoProceso(servidor), 'T');
   int estado = ConectarEn(hijo, 5);
   if (estado < 0) {
      kill(hijo, SIGKILL);
      waitpid(hijo, nullptr, 0);
   }
   EXPECT_EQ(estado, 0);
}

}  // namespace
