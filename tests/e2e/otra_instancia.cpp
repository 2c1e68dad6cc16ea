// Two programs on one working directory: a station run is on the air (the
// service) when the operator starts the program again in the same
// directory by hand, as a station run, as a start with arguments and
// interactively. Each second start ends with status 3 and names the first
// one's process, having touched nothing: no PTT device opened, no sound
// started, nothing renamed into the history; the first station's log.txt,
// grabar.raw and RTS line are those of a station alone. The second starts
// come once the first station has logged, recorded and played back a call.
//
// The second starts run in the first one's working directory (their own is
// a symbolic link to it), their executable and allegro.cfg elsewhere (the
// first one's executable is running).
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr long kBloque = 551;

// A second start: its name, its arguments, and whether it runs under X
// (the interactive start, whose message waits in a window).
struct Segunda {
   const char *nombre;
   std::vector<std::string> argumentos;
   bool interactiva;
};

// Starts `s` in the working directory of `primera` and waits for its end;
// the status, or -1.
int ArrancarSegunda(const Segunda &s, const Brisalto &primera, Brisalto *b)
{
   fs::remove(b->Trabajo());
   fs::create_directory_symlink(primera.Trabajo(), b->Trabajo());
   b->dirPrograma = b->Artefactos() + "/programa";
   if (!s.interactiva)
      b->entorno = {{"DISPLAY", ""}};
   b->Arrancar(s.argumentos);
   if (!s.interactiva)
      return b->EsperarFin(20);
   if (!b->EsperarPantalla(320, 200, 60))
      return b->EsperarFin(1);
   b->Teclas("ctrl+a");
   EXPECT_TRUE(CerrarMensaje(*b, "mensaje", 60)) << b->Stderr();
   return b->EsperarFin(30);
}

TEST(OtraInstancia, LaSegundaDiceQuienTieneElDirectorioYNoTocaNada)
{
   Brisalto primera("otra_instancia_estacion");
   Entrada entrada;
   entrada.Silencio(3).Ruido(2.0, 40, 7).Silencio(240);
   primera.PonerEntrada(entrada.wav);
   primera.Copiar("datos.dat");
   std::ofstream(primera.Trabajo() + "/estacion.ini") << "[estacion]\npuerto_tx = COM1\nrepetidor = si\n"
                                                         "log_txt = si\nlog_raw = si\numbral_tx_off = 0''\n";
   primera.entorno = {{"DISPLAY", ""}};
   primera.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && primera.Vivo() && !(primera.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.05);
   ASSERT_GT(entradaT0, 0) << "the first station did not start\n" << primera.Stderr();
   // Its call logged, recorded and played back: log.txt and grabar.raw hold
   // something to keep.
   ASSERT_GT(primera.EsperarRts(0, 2, 60), 0) << primera.Stderr();

   const std::string mensaje =
      "Otra instancia de Brisalto (pid " + std::to_string(primera.Pid()) + ") ya usa este directorio\n";
   const Segunda segundas[] = {
      {"otra_instancia_estacion_2", {"--estacion", "estacion.ini"}, false},
      {"otra_instancia_argumentos", {"x"}, false},
      {"otra_instancia_interactiva", {}, true},
   };
   for (const Segunda &s : segundas) {
      SCOPED_TRACE(s.nombre);
      Brisalto b(s.nombre);
      EXPECT_EQ(ArrancarSegunda(s, primera, &b), 3);
      EXPECT_EQ(b.Stderr(), mensaje);
      EXPECT_EQ(b.Stdout(), "");
      EXPECT_TRUE(b.Serie().empty()) << "the PTT device was opened";
      EXPECT_FALSE(fs::exists(b.Artefactos() + "/salida.wav")) << "the sound was started";
      EXPECT_TRUE(primera.Vivo());
   }

   primera.Senal(SIGTERM);
   EXPECT_EQ(primera.EsperarFin(20), 0) << primera.Stderr();
   std::set<std::string> nombres;
   for (const auto &e : fs::directory_iterator(primera.Trabajo()))
      nombres.insert(e.path().filename());
   EXPECT_EQ(nombres, (std::set<std::string>{"allegro.cfg", "brisalto", "brisalto.lock", "datos.dat", "estacion.ini",
                                             "grabar.raw", "log.txt"}));
   EXPECT_EQ(primera.Texto("brisalto.lock"), std::to_string(primera.Pid()) + "\n");
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(primera.Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << primera.Texto("log.txt");
   ASSERT_EQ(log.size(), 2u) << primera.Texto("log.txt");
   EXPECT_EQ(log[0].tipo, "ON");
   EXPECT_EQ(log[1].tipo, "OFF");
   std::vector<uint8_t> raw = primera.Bytes("grabar.raw");
   EXPECT_EQ(raw.size() % kBloque, 0u);
   std::vector<Trozo> trozos = Trozos(raw, entrada.Bytes(), kBloque);
   ASSERT_EQ(trozos.size(), 1u);
   EXPECT_NEAR(static_cast<double>(trozos[0].inicio), 3.0 * 11025, 2.0 * kBloque);
   std::vector<EventoSerie> serie = primera.Serie();
   ASSERT_GE(serie.size(), 2u);
   EXPECT_EQ(serie.front().tipo, "open");
   EXPECT_EQ(serie.back().tipo, "close");
   EXPECT_EQ(std::count_if(serie.begin(), serie.end(), [](const EventoSerie &e) { return e.tipo == "open"; }), 1);
   EXPECT_EQ(PulsosRts(serie).size(), 1u);
}

}  // namespace
