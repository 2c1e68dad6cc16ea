// The start with arguments: no X server at all, status lines on stdout, an
// end on SIGTERM or SIGINT through the orderly shutdown with status 0. And
// the interactive start without any display: one clear line, status 255.
// The options: --help, and a mistyped option that starts nothing.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>

using namespace e2e;

namespace {

struct Linea {
   int segundos;
   std::string estado;
};

// "H:MM:SS name" lines, the last one "H:MM:SS terminado: why"; false if a
// line has another form.
bool LeerLineas(const std::string &texto, std::vector<Linea> *lineas)
{
   std::regex forma("([0-9]+):([0-5][0-9]):([0-5][0-9]) (recepcion|espera|sancion|fin|transmision|terminado: .*)");
   std::istringstream s(texto);
   std::string linea;
   std::smatch m;
   while (std::getline(s, linea)) {
      if (!std::regex_match(linea, m, forma))
         return false;
      lineas->push_back({std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]), m[4]});
   }
   return true;
}

// A call 2.0 .. 4.0 s after the capture starts; direct keying (the built-in
// REPETIDOR is off), silence 1 s, hold-off 1 s: "recepcion" at about 2 s,
// "fin" at about 5 s, "espera" again a second later; the last line names
// the signal that ended the run, after the shutdown.
void SinPantalla(const std::string &nombre, int senal, const std::string &fin)
{
   Brisalto b(nombre);
   Entrada entrada;
   entrada.Silencio(2.0).Ruido(2.0, 40, 4).Silencio(20);
   b.PonerEntrada(entrada.wav);
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar({"consola"});
   double limite = Ahora() + 30;
   double salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.1);
   ASSERT_GT(entradaT0, 0) << "the capture did not start\n" << b.Stderr();
   Dormir(entradaT0 + 8 - Ahora());
   EXPECT_FALSE(HayVentana(640, 480));
   b.Senal(senal);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();

   std::vector<Linea> lineas;
   ASSERT_TRUE(LeerLineas(b.Stdout(), &lineas)) << b.Stdout();
   ASSERT_EQ(lineas.size(), 5u) << b.Stdout();
   EXPECT_EQ(lineas[0].estado, "espera");
   EXPECT_EQ(lineas[0].segundos, 0);
   EXPECT_EQ(lineas[1].estado, "recepcion");
   EXPECT_NEAR(lineas[1].segundos, 2, 1);
   EXPECT_EQ(lineas[2].estado, "fin");
   EXPECT_NEAR(lineas[2].segundos, 5, 1);
   EXPECT_EQ(lineas[3].estado, "espera");
   EXPECT_NEAR(lineas[3].segundos - lineas[2].segundos, 1, 1);
   EXPECT_EQ(lineas[4].estado, "terminado: " + fin);
   EXPECT_NEAR(lineas[4].segundos, 8, 1);
   // stdin is no terminal: Enter plays no part.
   EXPECT_NE(b.Stderr().find("en modo consola: SIGINT, SIGTERM o SIGHUP para terminar\n"), std::string::npos)
      << b.Stderr();
   // Engine started and shut down: the log and the raw file were opened.
   EXPECT_EQ(b.Texto("log.txt"), "Inicio de grabacion\n");
   EXPECT_TRUE(b.Existe("grabar.raw"));
   // Nothing was drawn, no port opened (COM2 by default, but none in this start).
   EXPECT_TRUE(b.Serie().empty());
}

TEST(Consola, SinServidorXTerminaConSigtermYEstadoCero)
{
   SinPantalla("shell_consola_sigterm", SIGTERM, "SIGTERM");
}

TEST(Consola, SinServidorXTerminaConSigintYEstadoCero)
{
   SinPantalla("shell_consola_sigint", SIGINT, "SIGINT");
}

// `./brisalto x &` from an interactive shell: a background job on the
// terminal. It runs (the station hears the call and says so) instead of
// being stopped by the system for reading the terminal; once it is given
// the terminal (`fg`), Enter ends it in order.
TEST(Consola, EnSegundoPlanoFuncionaYTrasFgTerminaConEnter)
{
   Brisalto b("shell_consola_segundo_plano");
   Entrada entrada;
   entrada.Silencio(2.0).Ruido(2.0, 40, 4).Silencio(20);
   b.PonerEntrada(entrada.wav);
   b.entorno = {{"DISPLAY", ""}};
   b.terminalDeFondo = true;
   b.Arrancar({"consola"});
   double limite = Ahora() + 30;
   double salida = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && b.Estado() != 'T' && !(b.Tiempos(&salida, &entradaT0) && entradaT0 > 0))
      Dormir(0.1);
   ASSERT_GT(entradaT0, 0) << "the capture did not start; process state " << b.Estado() << "\n" << b.Stderr();
   Dormir(entradaT0 + 7 - Ahora());
   EXPECT_NE(b.Estado(), 'T') << "stopped in the background";
   std::vector<Linea> lineas;
   ASSERT_TRUE(LeerLineas(b.Stdout(), &lineas)) << b.Stdout();
   ASSERT_EQ(lineas.size(), 4u) << b.Stdout();
   EXPECT_EQ(lineas[1].estado, "recepcion");
   EXPECT_EQ(lineas[2].estado, "fin");

   b.PrimerPlano();
   b.Teclear("\n");
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_EQ(b.Texto("log.txt"), "Inicio de grabacion\n");
   EXPECT_NE(b.Stderr().find("en modo consola: Enter, Ctrl+C, SIGTERM o SIGHUP para terminar\n"), std::string::npos)
      << b.Stderr();
   lineas.clear();
   ASSERT_TRUE(LeerLineas(b.Stdout(), &lineas)) << b.Stdout();
   EXPECT_EQ(lineas.back().estado, "terminado: Enter") << b.Stdout();
}

// Without any display the starts that need one say so in one line, with
// what to do instead, and end with status 255; --guardar-estacion, whose
// dialogs cannot be had, points to writing the station file by hand rather
// than to the start with arguments, which would not write it.
TEST(Consola, ArranqueConDialogosSinPantallaLoDiceYEstado255)
{
   struct Caso {
      const char *nombre;
      std::vector<std::string> argumentos;
      std::string error;
   };
   const std::string sin = "No se puede iniciar Allegro: no hay pantalla grafica (DISPLAY); ";
   const Caso casos[] = {
      {"shell_sin_pantalla", {}, sin + "sin pantalla, arranque con un argumento\n"},
      {"shell_guardar_sin_pantalla",
       {"--guardar-estacion", "estacion.ini"},
       sin + "--guardar-estacion la necesita para sus dialogos; sin ella, escriba el fichero de estacion a mano "
             "(README, \"The station file\") y pongalo en el aire con --estacion\n"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      Brisalto b(c.nombre);
      b.Copiar("datos.dat");
      b.entorno = {{"DISPLAY", ""}};
      b.Arrancar(c.argumentos);
      EXPECT_EQ(b.EsperarFin(20), 255);
      EXPECT_EQ(b.Stderr(), c.error);
      EXPECT_FALSE(b.Existe("estacion.ini"));
   }
}

// --help prints the usage on stdout with status 0; an argument beginning
// with -- that is not an option in its place (a typo in a service's command
// line) prints it on stderr with status 2. Neither starts anything: no
// sound, no serial device, no log.txt, whether there is a display or not.
TEST(Consola, OpcionesAyudaYDesconocidasNoArrancanNada)
{
   struct Caso {
      const char *nombre;
      std::vector<std::string> argumentos;
      int estado;
      std::string salida, error;  // how stdout and stderr begin
   };
   const std::string uso = "Uso: brisalto ";
   const Caso casos[] = {
      {"shell_opcion_ayuda", {"--help"}, 0, uso, ""},
      {"shell_opcion_ayuda_con_mas", {"--help", "estacion.ini"}, 0, uso, ""},
      {"shell_opcion_errata",
       {"--estacoin", "estacion.ini"},
       2,
       "",
       "brisalto: opcion desconocida \"--estacoin\"\n" + uso},
      {"shell_opcion_sola", {"--"}, 2, "", "brisalto: opcion desconocida \"--\"\n" + uso},
      {"shell_opcion_tras_argumento", {"x", "--verbose"}, 2, "", "brisalto: opcion desconocida \"--verbose\"\n" + uso},
      {"shell_opcion_fuera_de_lugar",
       {"consola", "--estacion", "estacion.ini"},
       2,
       "",
       "brisalto: la opcion \"--estacion\" va en primer lugar\n" + uso},
   };
   for (const Caso &c : casos) {
      for (bool conPantalla : {false, true}) {
         std::string nombre = std::string(c.nombre) + (conPantalla ? "_x" : "");
         SCOPED_TRACE(nombre);
         Brisalto b(nombre);
         b.Copiar("datos.dat");
         if (!conPantalla)
            b.entorno = {{"DISPLAY", ""}};
         b.Arrancar(c.argumentos);
         EXPECT_EQ(b.EsperarFin(10), c.estado) << b.Stderr();
         EXPECT_EQ(b.Stdout().rfind(c.salida, 0), 0u) << b.Stdout();
         EXPECT_EQ(b.Stderr().rfind(c.error, 0), 0u) << b.Stderr();
         EXPECT_EQ(b.Stdout().empty(), c.salida.empty()) << b.Stdout();
         EXPECT_EQ(b.Stderr().empty(), c.error.empty()) << b.Stderr();
         EXPECT_NE((b.Stdout() + b.Stderr()).find("brisalto --estacion FICHERO"), std::string::npos);
         EXPECT_TRUE(b.Serie().empty());
         EXPECT_FALSE(b.Existe("log.txt"));
         EXPECT_FALSE(b.Existe("grabar.raw"));
         EXPECT_FALSE(std::filesystem::exists(b.Artefactos() + "/salida.wav")) << "the sound was started";
         EXPECT_FALSE(HayVentana(320, 200));
      }
   }
}

}  // namespace
