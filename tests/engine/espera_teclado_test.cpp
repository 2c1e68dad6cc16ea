// The TX-RX wait. The library's keypressed() is replaced at link time
// (--wrap) by a script that says when a key is waiting and advances the
// seconds counter on each poll, and the engine's sleep between two checks by
// one that moves a clock of milliseconds, so the wait's timing is tested
// without any real time passing.
#include <gtest/gtest.h>

#include <allegro.h>

#include "comun/segundos.h"
#include "engine/espera.h"
#include "engine/espera_teclado.h"
#include "comun/senales.h"
#include "tests/support/envoltura.h"

ENVOLTURA(keypressed);
ENVOLTURA(readkey);
ENVOLTURA(clear_keybuf);
ENVOLTURA(PausaEntreSondeos);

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

extern "C" void __wrap_PausaEntreSondeos()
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
   for (int seg : {0, -1, -100}) {
      EsperaActivaTeclado(seg);
      EXPECT_EQ(sondeos, 0) << seg;
   }
}

// The wait counts from the counter's value at entry, not from 0.
TEST_F(Espera, DuraLosSegundosPedidosDesdeElValorDeEntrada)
{
   struct Caso {
      int inicio;
      int espera;
   };
   const Caso casos[] = {{0, 1}, {1000, 3}, {59, 4}};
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
   struct Caso {
      long long tecla;
      long long fin;
   };
   const Caso casos[] = {{2001, -1}, {-1, 2001}, {1999, -1}, {-1, 1999}};
   for (const Caso &c : casos) {
      SetUp();
      msTecla = c.tecla;
      msFin = c.fin;
      EsperaActivaTeclado(4);  // the counter never moves
      long long llegada = c.tecla >= 0 ? c.tecla : c.fin;
      EXPECT_GE(ms, llegada - MS_ENTRE_SONDEOS) << llegada;
      EXPECT_LE(ms - llegada, 20) << llegada;
   }
}

TEST_F(Espera, UnaTeclaLaTerminaYSeQuedaEnElBuffer)
{
   segundos = 500;
   teclaEnSondeo = 3;
   EsperaActivaTeclado(4);  // the counter never moves: only the key ends it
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

}  // namespace
