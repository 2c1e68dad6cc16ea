// The library's timer thread in our hands: how long it sleeps after a tick
// (a table of the library's queue), and, with the library headless on the
// test's clock, that a retrace wait wakes it from its rest and the
// program's timers keep their count while it rests.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <poll.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controladores.h"
#include "platform/reloj.h"
#include "platform/temporizador.h"
#include "tests/support/envoltura.h"

ENVOLTURA(clock_gettime);
ENVOLTURA(ppoll);

// The test's clock. CLOCK_MONOTONIC reads it, and the timer thread's sleep
// (ppoll on its despertador) ends when the clock reaches the sleep's
// deadline or a wake-up comes, never by itself: the thread runs only as far
// as the test moves the clock.
namespace {

std::mutex mutexReloj;
std::condition_variable cambioReloj;
long long ahoraPrueba = 1000000000000LL;  // ns
bool dormido = false;
long long limiteSueno = 0;  // the clock's value that ends the sleep
long long suenoPedido = 0;  // ns
int suenos = 0;             // sleeps begun
// Wakes the sleep to look at the clock again.
int avisoReloj = eventfd(0, EFD_CLOEXEC);

}  // namespace

extern "C" int __wrap_clock_gettime(clockid_t reloj, struct timespec *t) noexcept
{
   if (reloj != CLOCK_MONOTONIC)
      return __real_clock_gettime(reloj, t);
   std::lock_guard<std::mutex> l(mutexReloj);
   t->tv_sec = (time_t)(ahoraPrueba / 1000000000LL);
   t->tv_nsec = (long)(ahoraPrueba % 1000000000LL);
   return 0;
}

extern "C" int __wrap_ppoll(struct pollfd *fds, nfds_t, const struct timespec *espera, const sigset_t *)
{
   {
      std::lock_guard<std::mutex> l(mutexReloj);
      suenoPedido = espera->tv_sec * 1000000000LL + espera->tv_nsec;
      limiteSueno = ahoraPrueba + suenoPedido;
      dormido = true;
      suenos++;
   }
   cambioReloj.notify_all();
   int resultado = 0;
   for (;;) {
      {
         std::lock_guard<std::mutex> l(mutexReloj);
         if (ahoraPrueba >= limiteSueno)
            break;
      }
      struct pollfd ambos[2] = {fds[0], {avisoReloj, POLLIN, 0}};
      poll(ambos, 2, -1);
      if (ambos[0].revents != 0) {
         fds[0].revents = ambos[0].revents;
         resultado = 1;
         break;
      }
      eventfd_t avisos;
      eventfd_read(avisoReloj, &avisos);
   }
   {
      std::lock_guard<std::mutex> l(mutexReloj);
      dormido = false;
   }
   cambioReloj.notify_all();
   return resultado;
}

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

// The library's own pace: at most 0x8000 ticks of its clock between two.
const long long NANOS_PASO = NanosDeTicks(0x8000);

struct Sueno {
   int numero;
   long long pedido;  // ns
   long long limite;  // on the test's clock
};

// The thread's sleep, once it is asleep in one after sleep number
// `despuesDe`; numero -1 if it was not within 5 s of real time.
Sueno SuenoTras(int despuesDe)
{
   std::unique_lock<std::mutex> l(mutexReloj);
   if (!cambioReloj.wait_for(l, std::chrono::seconds(5), [&] { return dormido && suenos > despuesDe; }))
      return {-1, 0, 0};
   return {suenos, suenoPedido, limiteSueno};
}

Sueno SuenoActual()
{
   return SuenoTras(0);
}

long long AhoraPrueba()
{
   std::lock_guard<std::mutex> l(mutexReloj);
   return ahoraPrueba;
}

void PonerReloj(long long nanos)
{
   {
      std::lock_guard<std::mutex> l(mutexReloj);
      ahoraPrueba = nanos;
   }
   eventfd_write(avisoReloj, 1);
}

// The clock to the deadline of the thread's sleep, then its next sleep.
Sueno AgotarSueno(const Sueno &sueno)
{
   PonerReloj(std::max(AhoraPrueba(), sueno.limite));
   return SuenoTras(sueno.numero);
}

// The thread's sleeps run out one by one until it rests (sleeps longer
// than the library's pace); numero -1 if it did not within 2000 sleeps.
Sueno HastaQueRepose()
{
   Sueno s = SuenoActual();
   for (int i = 0; i < 2000 && s.numero >= 0; i++) {
      if (s.pedido > NANOS_PASO)
         return s;
      s = AgotarSueno(s);
   }
   return {-1, 0, 0};
}

// Resting with no timer due, the thread sleeps MS_TEMPORIZADOR_REPOSO; a
// retrace wait does not wait for that: it wakes the thread at once, with
// no time passed, back at the library's pace, and the counter moves one
// pace later. At moments spread over the rest.
TEST_F(TemporizadorSinPantalla, EnReposoUnaEsperaDeRetrazadoDespiertaAlHilo)
{
   TemporizadorEnReposo(TRUE);
   for (int i = 0; i < 4; i++) {
      SCOPED_TRACE(testing::Message() << "wait " << i);
      // Past the pace a previous wait asked for: the thread rests again.
      Sueno reposo = HastaQueRepose();
      ASSERT_GE(reposo.numero, 0) << "the thread never rested";
      PonerReloj(AhoraPrueba() + 120000000LL * i);
      PedirRetrazado();
      Sueno despierto = SuenoTras(reposo.numero);
      ASSERT_GE(despierto.numero, 0) << "the retrace wait did not wake the resting thread";
      EXPECT_LE(despierto.pedido, NANOS_PASO);
      int antes = retrace_count;
      ASSERT_GE(AgotarSueno(despierto).numero, 0);
      EXPECT_NE(antes, retrace_count);
   }
}

volatile int tics = 0;
void ContarTic()
{
   tics = tics + 1;
}

// A timer of the program keeps its count through the rests: 4 ticks of a
// 5 Hz timer in 0.9 s, as at the library's pace, the thread resting
// between them.
TEST_F(TemporizadorSinPantalla, EnReposoLosTemporizadoresDelProgramaLleganASuTiempo)
{
   // At the library's pace, past the pace any retrace wait asked for.
   Sueno s = SuenoActual();
   PonerReloj(AhoraPrueba() + MS_PASO_RETRAZADO * 1000000LL);
   s = SuenoTras(s.numero);
   ASSERT_GE(s.numero, 0);
   tics = 0;
   long long inicio = AhoraPrueba();
   ASSERT_EQ(0, install_int_ex(ContarTic, BPS_TO_TIMER(5)));
   TemporizadorEnReposo(TRUE);
   long long masLargo = 0;
   while (s.numero >= 0 && s.limite <= inicio + 900000000LL) {
      masLargo = std::max(masLargo, s.pedido);
      s = AgotarSueno(s);
   }
   remove_int(ContarTic);
   ASSERT_GE(s.numero, 0) << "the thread stopped sleeping";
   EXPECT_EQ(4, tics);
   EXPECT_GT(masLargo, NANOS_PASO) << "the thread never rested";
}

}  // namespace
