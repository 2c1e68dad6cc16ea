// The start with arguments: no X server at all, status lines on stdout, an
// end on SIGTERM or SIGINT through the orderly shutdown with status 0. And
// the interactive start without any display: one clear line, status 255.
#include "tests/e2e/shell_comun.h"
#include "tests/support/corrida.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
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

TEST(Consola, ArranqueInteractivoSinPantallaLoDiceYEstado255)
{
   Brisalto b("shell_sin_pantalla");
   b.Copiar("datos.dat");
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar();
   EXPECT_EQ(b.EsperarFin(20), 255);
   std::string error = b.Stderr();
   EXPECT_EQ(error.rfind("No se puede iniciar Allegro: ", 0), 0u) << error;
   EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

}  // namespace
