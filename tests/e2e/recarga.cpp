// A station run's reload (SIGHUP) on the real program: `--estacion`, no X
// server, repeater mode on COM1 (the fake serial line), its station file
// rewritten during the run. Each test is a run of its own.
//
// - "recarga_log_y_linea": three calls 12 s apart (2 s each, from 2 s after
//   the capture starts). After the first one's playback LOG TXT is turned
//   on and the PTT line moved from RTS to DTR; after the second's, LOG TXT
//   is turned off again: log.txt holds the second call alone, the first
//   playback keys RTS, the next two DTR on the device opened again once.
// - "recarga_mala": a file that does not read (an unknown key) with LOG TXT
//   off and DTR: the message the start gives for it, and the call after it
//   logged and keyed on RTS as before.
// - "recarga_en_llamada_*": SIGHUP during a call (4 s from 2 s on) or during
//   its playback, moving the PTT line to DTR: the playback goes out whole on
//   RTS, the device is opened again after it.
// - "recarga_interactivo", "recarga_consola": the interactive start (after
//   its dialogs, once the capture runs) and the start with arguments still
//   end on SIGHUP.
#include "tests/support/corrida.h"
#include "tests/support/dialogos.h"
#include "tests/support/senal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr const char *kBase = "[estacion]\npuerto_tx = COM1\nrepetidor = si\numbral_tx_off = 0''\n";

void Escribir(Brisalto &b, const std::string &claves)
{
   std::ofstream(b.Trabajo() + "/estacion.ini") << kBase << claves;
}

// Starts the station run of estacion.ini; the capture's first sample's
// time, or 0 when it did not start.
double Arrancar(Brisalto &b, const Entrada &entrada)
{
   b.PonerEntrada(entrada.wav);
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar({"--estacion", "estacion.ini"});
   double limite = Ahora() + 30, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.02);
   return entradaT0;
}

// How many times `trozo` is in `texto`.
int Veces(const std::string &texto, const std::string &trozo)
{
   int veces = 0;
   for (size_t i = texto.find(trozo); i != std::string::npos; i = texto.find(trozo, i + 1))
      veces++;
   return veces;
}

// Waits until stdout holds `trozo` `n` times; the time it was seen, or -1
// after `segundos` or once the program has ended.
double EsperarSalida(Brisalto &b, const std::string &trozo, int n, double segundos)
{
   double limite = Ahora() + segundos;
   while (Ahora() < limite && b.Vivo()) {
      if (Veces(b.Stdout(), trozo) >= n)
         return Ahora();
      Dormir(0.02);
   }
   return -1;
}

// Waits for the `n`-th transmission on `linea` ("rts" or "dtr") to end;
// its release's time, or -1.
double EsperarFinDeLlave(Brisalto &b, const std::string &linea, int n, double segundos)
{
   if (b.EsperarSerie(linea, 1, n, segundos) < 0)
      return -1;
   double limite = Ahora() + segundos;
   while (Ahora() < limite && b.Vivo()) {
      int subidas = 0;
      bool arriba = false;
      for (const EventoSerie &e : b.Serie()) {
         if (e.tipo != linea)
            continue;
         if (e.valor == 1 && !arriba)
            subidas++;
         arriba = e.valor == 1;
         if (subidas == n && !arriba)
            return e.t;
      }
      Dormir(0.02);
   }
   return -1;
}

int Eventos(const std::vector<EventoSerie> &serie, const std::string &tipo, int valor)
{
   int n = 0;
   for (const EventoSerie &e : serie)
      if (e.tipo == tipo && e.valor == valor)
         n++;
   return n;
}

// The time of the `n`-th event `tipo` (n from 1), or -1.
double Momento(const std::vector<EventoSerie> &serie, const std::string &tipo, int n)
{
   for (const EventoSerie &e : serie)
      if (e.tipo == tipo && --n == 0)
         return e.t;
   return -1;
}

// The time of the first event `tipo` with `valor`, or -1.
double Primero(const std::vector<EventoSerie> &serie, const std::string &tipo, int valor)
{
   for (const EventoSerie &e : serie)
      if (e.tipo == tipo && e.valor == valor)
         return e.t;
   return -1;
}

void Terminar(Brisalto &b)
{
   b.Senal(SIGTERM);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_EQ(b.Stderr().find("Fallo"), std::string::npos) << b.Stderr();
}

TEST(Recarga, LogTxtYLineaPttCambianEnLaMismaCorrida)
{
   Brisalto b("recarga_log_y_linea");
   Escribir(b, "log_txt = no\nlinea_ptt = RTS\n");
   Entrada entrada;
   entrada.Silencio(2).Ruido(2, 40, 7).Silencio(10).Ruido(2, 40, 8).Silencio(10).Ruido(2, 40, 9).Silencio(60);
   double t0 = Arrancar(b, entrada);
   ASSERT_GT(t0, 0) << "the capture did not start\n" << b.Stderr();

   ASSERT_GT(EsperarFinDeLlave(b, "rts", 1, 30), 0) << b.Stderr();
   Escribir(b, "log_txt = si\nlinea_ptt = DTR\n");
   b.Senal(SIGHUP);
   double recargado = EsperarSalida(b, "recargado estacion.ini", 1, 10);
   ASSERT_GT(recargado, 0) << b.Stdout() << b.Stderr();
   ASSERT_LT(recargado, t0 + 14) << "the reload came after the second call began";

   ASSERT_GT(EsperarFinDeLlave(b, "dtr", 1, 30), 0) << b.Stderr();
   Escribir(b, "log_txt = no\nlinea_ptt = DTR\n");
   b.Senal(SIGHUP);
   recargado = EsperarSalida(b, "recargado estacion.ini", 2, 10);
   ASSERT_GT(recargado, 0) << b.Stdout() << b.Stderr();
   ASSERT_LT(recargado, t0 + 26) << "the reload came after the third call began";
   ASSERT_GT(EsperarFinDeLlave(b, "dtr", 2, 30), 0) << b.Stderr();
   Terminar(b);

   // log.txt: the second call alone.
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(b.Texto("log.txt"), &exacto);
   EXPECT_TRUE(exacto) << b.Texto("log.txt");
   ASSERT_EQ(log.size(), 2u) << b.Texto("log.txt");
   EXPECT_EQ(log[0].tipo, "ON");
   EXPECT_NEAR(log[0].segundos, 14, 1);
   EXPECT_EQ(log[1].tipo, "OFF");

   // The first playback on RTS; the device opened again once, by the first
   // reload (the second left the PTT as it was); then the next two on DTR.
   std::vector<EventoSerie> serie = b.Serie();
   EXPECT_EQ(Eventos(serie, "open", 0), 2);
   double reabierto = Momento(serie, "open", 2);
   ASSERT_GT(reabierto, 0);
   EXPECT_GT(reabierto, Momento(serie, "close", 1));
   EXPECT_EQ(Eventos(serie, "rts", 1), 1);
   EXPECT_LT(Primero(serie, "rts", 1), reabierto);
   EXPECT_EQ(Eventos(serie, "dtr", 1), 2);
   EXPECT_GT(Primero(serie, "dtr", 1), reabierto);
   EXPECT_EQ(Veces(b.Stdout(), "PTT ahora: /dev/ttyS0 DTR"), 1) << b.Stdout();
}

TEST(Recarga, UnFicheroQueNoSeLeeNoCambiaNada)
{
   const std::string mala = "log_txt = no\nlinea_ptt = DTR\nclave_rara = 1\n";
   std::string mensaje;
   {
      Brisalto inicio("recarga_mala_al_arrancar");
      Escribir(inicio, mala);
      inicio.entorno = {{"DISPLAY", ""}};
      inicio.Arrancar({"--estacion", "estacion.ini"});
      EXPECT_EQ(inicio.EsperarFin(20), 2);
      mensaje = inicio.Stderr();
   }
   ASSERT_NE(mensaje.find("clave_rara"), std::string::npos) << mensaje;

   Brisalto b("recarga_mala");
   Escribir(b, "log_txt = si\nlinea_ptt = RTS\n");
   Entrada entrada;
   entrada.Silencio(8).Ruido(2, 40, 7).Silencio(60);
   double t0 = Arrancar(b, entrada);
   ASSERT_GT(t0, 0) << "the capture did not start\n" << b.Stderr();
   ASSERT_GT(EsperarSalida(b, "espera", 1, 10), 0) << b.Stdout();
   Escribir(b, mala);
   b.Senal(SIGHUP);
   double rechazada = EsperarSalida(b, "recarga de estacion.ini rechazada: sigue la configuracion de antes", 1, 10);
   ASSERT_GT(rechazada, 0) << b.Stdout() << b.Stderr();
   ASSERT_LT(rechazada, t0 + 8) << "the reload came after the call began";
   ASSERT_GT(EsperarFinDeLlave(b, "rts", 1, 30), 0) << b.Stderr();
   Terminar(b);

   EXPECT_NE(b.Stderr().find(mensaje), std::string::npos) << "at the start:\n"
                                                          << mensaje << "reloading:\n"
                                                          << b.Stderr();
   bool exacto = false;
   std::vector<EntradaLog> log = LeerLog(b.Texto("log.txt"), &exacto);
   EXPECT_EQ(log.size(), 2u) << b.Texto("log.txt");
   std::vector<EventoSerie> serie = b.Serie();
   EXPECT_EQ(Eventos(serie, "open", 0), 1);
   EXPECT_EQ(Eventos(serie, "dtr", 1), 0);
   EXPECT_EQ(Veces(b.Stdout(), "recargado"), 0) << b.Stdout();
}

struct CasoLlamada {
   const char *nombre;
   bool enReproduccion;  // SIGHUP 1 s into the playback, else 2 s into the call
};

const CasoLlamada kCasosLlamada[] = {
   {"Recepcion", false},
   {"Reproduccion", true},
};

class RecargaEnLlamada : public ::testing::TestWithParam<CasoLlamada> {};

TEST_P(RecargaEnLlamada, EsperaAlFinDeLaLlamada)
{
   const CasoLlamada &caso = GetParam();
   Brisalto b(std::string("recarga_en_llamada_") + caso.nombre);
   Escribir(b, "linea_ptt = RTS\n");
   Entrada entrada;
   entrada.Silencio(2).Ruido(4, 40, 7).Silencio(60);
   double t0 = Arrancar(b, entrada);
   ASSERT_GT(t0, 0) << "the capture did not start\n" << b.Stderr();
   if (caso.enReproduccion) {
      double llave = b.EsperarSerie("rts", 1, 1, 30);
      ASSERT_GT(llave, 0) << b.Stderr();
      Dormir(llave + 1 - Ahora());
   } else {
      ASSERT_GT(EsperarSalida(b, "recepcion", 1, 10), 0) << b.Stdout();
      Dormir(t0 + 4 - Ahora());
   }
   Escribir(b, "linea_ptt = DTR\n");
   double enviada = Ahora();
   b.Senal(SIGHUP);
   double suelta = EsperarFinDeLlave(b, "rts", 1, 30);
   ASSERT_GT(suelta, 0) << b.Stderr();
   ASSERT_GT(EsperarSalida(b, "recargado estacion.ini", 1, 10), 0) << b.Stdout() << b.Stderr();
   Terminar(b);

   std::vector<EventoSerie> serie = b.Serie();
   double llave = Primero(serie, "rts", 1);
   // SIGHUP came in the moment the case names, and the call was not cut: a
   // playback as long as the 4 s heard, sent whole.
   EXPECT_EQ(enviada > llave, caso.enReproduccion);
   EXPECT_GT(suelta - llave, 3.5);
   EXPECT_EQ(Eventos(serie, "rts", 1), 1);
   EXPECT_EQ(Eventos(serie, "dtr", 1), 0);
   // The device opened again only after the playback's release.
   EXPECT_EQ(Eventos(serie, "open", 0), 2);
   EXPECT_GT(Momento(serie, "close", 1), suelta);
   // A reload that waits says so; during the playback nothing is said until
   // it is done, right after.
   std::string salida = b.Stdout();
   size_t enEspera = salida.find("recarga de estacion.ini en espera: se aplica al acabar la llamada");
   EXPECT_EQ(enEspera != std::string::npos, !caso.enReproduccion) << salida;
   EXPECT_LT(salida.find("transmision"), salida.find("recargado estacion.ini")) << salida;
   EXPECT_NE(salida.find("PTT ahora: /dev/ttyS0 DTR"), std::string::npos) << salida;
}

INSTANTIATE_TEST_SUITE_P(Momentos, RecargaEnLlamada, ::testing::ValuesIn(kCasosLlamada),
                         [](const ::testing::TestParamInfo<CasoLlamada> &info) {
                            return std::string(info.param.nombre);
                         });

// Only a station run reloads: the interactive start, in its cycle, ends on
// SIGHUP in order.
TEST(Recarga, ElArranqueInteractivoTerminaConSighup)
{
   Brisalto b("recarga_interactivo");
   b.Copiar("datos.dat");
   b.Arrancar();
   ASSERT_TRUE(PasarDialogos(b, Eleccion())) << b.Stderr();
   double limite = Ahora() + 60, salidaT0 = 0, entradaT0 = 0;
   while (Ahora() < limite && b.Vivo() && !(b.Tiempos(&salidaT0, &entradaT0) && entradaT0 > 0))
      Dormir(0.02);
   ASSERT_GT(entradaT0, 0) << "the capture did not start\n" << b.Stderr();
   b.Senal(SIGHUP);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_EQ(b.Texto("log.txt"), "Inicio de grabacion\n");
}

// The start with arguments ends on SIGHUP, in order, and says so.
TEST(Recarga, ElArranqueConArgumentosTerminaConSighup)
{
   Brisalto b("recarga_consola");
   b.entorno = {{"DISPLAY", ""}};
   b.Arrancar({"consola"});
   ASSERT_GT(EsperarSalida(b, "espera", 1, 30), 0) << b.Stderr();
   b.Senal(SIGHUP);
   EXPECT_EQ(b.EsperarFin(20), 0) << b.Stderr();
   EXPECT_NE(b.Stdout().find("terminado: SIGHUP"), std::string::npos) << b.Stdout();
}

}  // namespace
