// The library's timer thread in our hands: how long it sleeps after a tick
// (a table of the library's queue), and, with the library headless, that a
// retrace wait wakes it from its rest and the program's timers keep their
// count while it rests.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <string>
#include <vector>

#include "platform/controladores.h"
#include "platform/reloj.h"
#include "platform/temporizador.h"

namespace {

void Tic()
{
}
void TicConParametro(void *)
{
}

// A slot of the library's timer queue; with neither procedure, a slot the
// library left free, its numbers left behind.
TIMER_QUEUE EnCola(long velocidad, long cuenta, void (*proc)(void), void (*conParametro)(void *))
{
   TIMER_QUEUE t = {};
   t.proc = proc;
   t.param_proc = conParametro;
   t.speed = velocidad;
   t.counter = cuenta;
   return t;
}

TIMER_QUEUE Temporizador(long velocidad, long cuenta)
{
   return EnCola(velocidad, cuenta, Tic, nullptr);
}

TIMER_QUEUE ConParametro(long velocidad, long cuenta)
{
   return EnCola(velocidad, cuenta, nullptr, TicConParametro);
}

TIMER_QUEUE Libre(long velocidad, long cuenta)
{
   return EnCola(velocidad, cuenta, nullptr, nullptr);
}

const long REPOSO = MSEC_TO_TIMER(MS_TEMPORIZADOR_REPOSO);
const long UN_SEGUNDO = BPS_TO_TIMER(1);

struct Caso {
   std::string nombre;
   long pedidos;  // what the library's tick asked for
   std::vector<TIMER_QUEUE> cola;
   int alPaso;
   long esperados;
};

TEST(Temporizador, TicksHastaDespertarSiguenLaColaDelaBiblioteca)
{
   const std::vector<Caso> casos = {
      {"al paso de la biblioteca: lo que pide", 0x8000, {Temporizador(UN_SEGUNDO, 900000)}, TRUE, 0x8000},
      {"al paso, un temporizador antes", 1200, {Temporizador(UN_SEGUNDO, 1200)}, TRUE, 1200},
      {"en reposo sin temporizadores: el reposo", 0x8000, {}, FALSE, REPOSO},
      {"en reposo, el segundo del motor a 0.25 s",
       0x8000,
       {Temporizador(UN_SEGUNDO, UN_SEGUNDO / 4)},
       FALSE,
       UN_SEGUNDO / 4},
      {"en reposo, el segundo lejos: el reposo", 0x8000, {Temporizador(UN_SEGUNDO, 900000)}, FALSE, REPOSO},
      {"el primero de dos", 0x8000, {Temporizador(UN_SEGUNDO, 250000), ConParametro(7457, 3000)}, FALSE, 3000},
      {"un hueco libre no cuenta", 0x8000, {Libre(100, 50), Temporizador(UN_SEGUNDO, 250000)}, FALSE, 250000},
      {"velocidad 0 no cuenta", 0x8000, {Temporizador(0, 10)}, FALSE, REPOSO},
      {"uno vencido: un tick", 0x8000, {Temporizador(UN_SEGUNDO, 0)}, FALSE, 1},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      EXPECT_EQ(c.esperados, TicksHastaDespertar(c.pedidos, c.cola.data(), (int)c.cola.size(), c.alPaso));
   }
}

// The thread's clock after a stop of the process (SIGSTOP, Ctrl+Z) of
// minutes to days: the ticks passed and back to nanoseconds, exact to a
// tick, where a product of nanoseconds and the clock's rate overflows past
// two hours.
TEST(Temporizador, UnaParadaLargaSeCuentaEntera)
{
   struct Parada {
      long long nanos;
      long long ticks;  // of the library's clock, 1193181 a second
   };
   const std::vector<Parada> paradas = {
      {0, 0},
      {999, 1},
      {1000000000LL, 1193181},
      {1800000000007LL, 2147725800},         // half an hour: past an int
      {10800123456789LL, 12886502106LL},     // three hours
      {864000000000000LL, 1030908384000LL},  // ten days
   };
   for (const Parada &p : paradas) {
      SCOPED_TRACE(p.nanos);
      EXPECT_EQ(p.ticks, TicksDeNanos(p.nanos));
      long long vuelta = NanosDeTicks(p.ticks);
      EXPECT_LE(vuelta, p.nanos);
      EXPECT_GT(vuelta + 839, p.nanos);  // within one tick (838 ns)
   }
}

class TemporizadorSinPantalla : public testing::Test {
protected:
   static void SetUpTestSuite()
   {
      InstalarTemporizador();
      ASSERT_EQ(0, IniciarSistemaSinPantalla());
      ASSERT_EQ(0, install_timer());
   }
   static void TearDownTestSuite() { remove_timer(); }
   void TearDown() override { TemporizadorEnReposo(FALSE); }
};

volatile int tics = 0;
void ContarTic()
{
   tics = tics + 1;
}

double MsDesde(struct timespec inicio)
{
   return DiferenciaNanos(inicio, AhoraMonotono()) / 1e6;
}

// Resting with no timer due, the thread sleeps MS_TEMPORIZADOR_REPOSO; a
// retrace wait must not wait for that: the counter moves within the
// library's pace (27.5 ms), checked at moments spread over the rest.
TEST_F(TemporizadorSinPantalla, EnReposoUnaEsperaDeRetrazadoDespiertaAlHilo)
{
   TemporizadorEnReposo(TRUE);
   for (int i = 0; i < 4; i++) {
      // Past the pace a previous wait asked for: the thread rests again.
      DormirHasta(SumarNanos(AhoraMonotono(), (MS_PASO_RETRAZADO + 120LL * i) * 1000000LL));
      struct timespec inicio = AhoraMonotono();
      PedirRetrazado();
      int antes = retrace_count;
      while (retrace_count == antes && MsDesde(inicio) < 400)
         DormirHasta(SumarNanos(AhoraMonotono(), 1000000LL));
      EXPECT_NE(antes, retrace_count) << "wait " << i;
      EXPECT_LT(MsDesde(inicio), 150) << "wait " << i;
   }
}

// A timer of the program keeps its count through the rests: 4 ticks of a
// 5 Hz timer in 0.9 s, as at the library's pace.
TEST_F(TemporizadorSinPantalla, EnReposoLosTemporizadoresDelProgramaLleganASuTiempo)
{
   tics = 0;
   ASSERT_EQ(0, install_int_ex(ContarTic, BPS_TO_TIMER(5)));
   TemporizadorEnReposo(TRUE);
   DormirHasta(SumarNanos(AhoraMonotono(), 900000000LL));
   remove_int(ContarTic);
   EXPECT_EQ(4, tics);
}

}  // namespace
