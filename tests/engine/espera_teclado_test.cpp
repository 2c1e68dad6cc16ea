// The wait, end requests and the console status lines. The library's
// keypressed() is replaced at link time (--wrap) by a script that says when
// a key is waiting and advances the seconds counter on each poll, and the
// engine's sleep between two checks by one that moves a clock of
// milliseconds, so the wait's timing is tested without any real time
// passing.
#include <gtest/gtest.h>

#include <allegro.h>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <string>
#include <thread>

#include "comun/segundos.h"
#include "engine/espera.h"
#include "engine/espera_teclado.h"
#include "platform/despertador.h"
#include "display/consola.h"
#include "comun/senales.h"

namespace {

int sondeos = 0;          // calls of keypressed()
int teclaEnSondeo = -1;   // from this poll on a key is waiting (-1: never)
int avancePorSondeo = 0;  // seconds added to the counter on each poll
int lecturasTeclado = 0;  // readkey()/clear_keybuf() calls: must stay 0
int pausas = 0;           // sleeps between two checks
long long ms = 0;         // the clock those sleeps move
long long msTecla = -1;   // from this time on a key is waiting (-1: never)
long long msFin = -1;     // at this time an end request comes (-1: never)

}  // namespace

extern "C" int __wrap_keypressed()
{
   sondeos++;
   segundos = segundos + avancePorSondeo;
   bool porSondeo = teclaEnSondeo >= 0 && sondeos >= teclaEnSondeo;
   bool porHora = msTecla >= 0 && ms >= msTecla;
   return (porSondeo || porHora) ? TRUE : FALSE;
}

extern "C" void __wrap__Z17PausaEntreSondeosv()
{
   pausas++;
   ms += MS_ENTRE_SONDEOS;
   if (msFin >= 0 && ms >= msFin)
      finPedido = 1;
}

extern "C" int __wrap_readkey()
{
   lecturasTeclado++;
   return 0;
}

extern "C" void __wrap_clear_keybuf()
{
   lecturasTeclado++;
}

namespace {

class Espera : public ::testing::Test {
protected:
   void SetUp() override
   {
      sondeos = 0;
      teclaEnSondeo = -1;
      avancePorSondeo = 0;
      lecturasTeclado = 0;
      pausas = 0;
      ms = 0;
      msTecla = -1;
      msFin = -1;
      finPedido = 0;
      segundos = 0;
   }
   void TearDown() override { finPedido = 0; }
};

TEST_F(Espera, CeroONegativoVuelveSinMirarElTeclado)
{
   teclaEnSondeo = 1;
   for (int seg : { 0, -1, -100 }) {
      EsperaActivaTeclado(seg);
      EXPECT_EQ(sondeos, 0) << seg;
   }
}

// The wait counts from the counter's value at entry, not from 0.
TEST_F(Espera, DuraLosSegundosPedidosDesdeElValorDeEntrada)
{
   struct Caso { int inicio; int espera; };
   const Caso casos[] = { { 0, 1 }, { 1000, 3 }, { 59, 4 } };
   for (const Caso &c : casos) {
      segundos = c.inicio;
      sondeos = 0;
      avancePorSondeo = 1;
      EsperaActivaTeclado(c.espera);
      EXPECT_EQ(segundos, c.inicio + c.espera) << c.inicio;
      EXPECT_LE(sondeos, c.espera) << c.inicio;
   }
}

// It sleeps after every check that does not end it, instead of spinning.
TEST_F(Espera, DuermeEntreDosSondeos)
{
   segundos = 10;
   teclaEnSondeo = 50;
   EsperaActivaTeclado(3);
   EXPECT_EQ(sondeos, 50);
   EXPECT_EQ(pausas, 49);
}

// A key or an end request that comes in the middle of a long wait ends it
// within 20 ms of the clock the sleeps move.
TEST_F(Espera, UnaTeclaOUnaPeticionDeFinLaTerminanEnVeinteMs)
{
   struct Caso { long long tecla; long long fin; };
   const Caso casos[] = { { 2001, -1 }, { -1, 2001 }, { 1999, -1 }, { -1, 1999 } };
   for (const Caso &c : casos) {
      SetUp();
      msTecla = c.tecla;
      msFin = c.fin;
      EsperaActivaTeclado(4);   // the counter never moves
      long long llegada = c.tecla >= 0 ? c.tecla : c.fin;
      EXPECT_GE(ms, llegada - MS_ENTRE_SONDEOS) << llegada;
      EXPECT_LE(ms - llegada, 20) << llegada;
   }
}

TEST_F(Espera, UnaTeclaLaTerminaYSeQuedaEnElBuffer)
{
   segundos = 500;
   teclaEnSondeo = 3;
   EsperaActivaTeclado(4);   // the counter never moves: only the key ends it
   EXPECT_EQ(sondeos, 3);
   EXPECT_EQ(lecturasTeclado, 0);
   // The caller still sees it.
   EXPECT_TRUE(TeclaPulsada());
}

TEST_F(Espera, UnaPeticionDeFinLaTerminaComoUnaTecla)
{
   finPedido = 1;
   EsperaActivaTeclado(10);
   EXPECT_EQ(segundos, 0);
   EXPECT_LE(sondeos, 1);
}

TEST_F(Espera, TeclaPulsadaEsTeclaOPeticionDeFin)
{
   EXPECT_FALSE(TeclaPulsada());
   finPedido = 1;
   EXPECT_TRUE(TeclaPulsada());
   finPedido = 0;
   teclaEnSondeo = 0;
   EXPECT_TRUE(TeclaPulsada());
}

TEST_F(Espera, SigintSigtermYSighupPidenElFinSinMatar)
{
   InstalarSenales();
   for (int senal : { SIGINT, SIGTERM, SIGHUP }) {
      finPedido = 0;
      raise(senal);
      EXPECT_EQ(finPedido, 1) << senal;
      EXPECT_TRUE(TeclaPulsada()) << senal;
   }
}

// Each end request wakes the engine's sleep between two blocks at once.
TEST_F(Espera, CadaPeticionDeFinDespiertaElSuenoDelCiclo)
{
   InstalarSenales();
   for (int senal : { SIGINT, SIGTERM, SIGHUP }) {
      DormirHastaDespertar(despertadorCiclo, 0);
      raise(senal);
      EXPECT_EQ(DormirHastaDespertar(despertadorCiclo, 0), TRUE) << senal;
   }
}

// Each key the library puts in its buffer wakes it too, and goes in as it
// came.
TEST_F(Espera, CadaTeclaDespiertaElSuenoDelCicloYEntraSinCambiar)
{
   DespertarConTeclas();
   ASSERT_NE(keyboard_callback, nullptr);
   for (int tecla : { (int)'q', KEY_ENTER << 8 | 13, KEY_ESC << 8 | 27 }) {
      DormirHastaDespertar(despertadorCiclo, 0);
      EXPECT_EQ(keyboard_callback(tecla), tecla);
      EXPECT_EQ(DormirHastaDespertar(despertadorCiclo, 0), TRUE) << tecla;
   }
   keyboard_callback = nullptr;
}

// The title screen's sleeps: a signal ends one at once, and none starts
// once an end has been requested.
TEST_F(Espera, UnaSenalTerminaElSuenoEnSeguida)
{
   using Reloj = std::chrono::steady_clock;
   InstalarSenales();
   finPedido = 1;
   Reloj::time_point antes = Reloj::now();
   DormirSalvoFin(10000);
   EXPECT_LT(Reloj::now() - antes, std::chrono::seconds(1));

   finPedido = 0;
   pthread_t principal = pthread_self();
   std::thread avisador([principal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(principal, SIGTERM);
   });
   antes = Reloj::now();
   DormirSalvoFin(10000);
   Reloj::duration dormido = Reloj::now() - antes;
   avisador.join();
   EXPECT_EQ(finPedido, 1);
   EXPECT_LT(dormido, std::chrono::seconds(5));
}

TEST(Consola, UnaLineaPorCambioDeEstadoConLaHoraDelContador)
{
   struct Caso { int segundos; int estado; const char *linea; };
   const Caso casos[] = {
      { 0, 1, "0:00:00 espera\n" },
      { 65, 0, "0:01:05 recepcion\n" },
      { 3599, 2, "0:59:59 sancion\n" },
      { 3600, 3, "1:00:00 fin\n" },
      { 36061, 4, "10:01:01 transmision\n" },
      { 36062, 4, "" },
      { 36063, 1, "10:01:03 espera\n" },
      { 36064, 1, "" },
   };
   for (const Caso &c : casos) {
      segundos = c.segundos;
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(c.estado);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
   for (int fuera : { -1, 5 }) {   // no picture: nothing, and no change
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(fuera);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << fuera;
   }
   testing::internal::CaptureStdout();
   EscribirEstadoConsola(1);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
