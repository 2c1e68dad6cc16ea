#include "platform/temporizador.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/despertador.h"
#include "platform/hilo.h"
#include "platform/reloj.h"

// The library's longest sleep between two ticks (its clock's 0x8000 ticks).
constexpr long TICKS_PASO_BIBLIOTECA = 0x8000;

static pthread_t hiloTemporizador;
static bool temporizadorEnMarcha = false;
static std::atomic<bool> pararTemporizador(false);
static int despertadorTemporizador = -1;

static std::atomic<int> enReposo(0);
// Until this instant (monotonic, ms) the thread keeps the library's pace.
static std::atomic<long long> pasoHasta(0);
// The thread sleeps longer than the library would: a retrace wait wakes it.
static std::atomic<int> reposando(0);

// The library's rest, which ours calls.
static void (*restoBiblioteca)(unsigned int, void (*)(void)) = NULL;

long long NanosDeTicks(long long ticks)
{
   return ticks / TIMERS_PER_SECOND * 1000000000LL + ticks % TIMERS_PER_SECOND * 1000000000LL / TIMERS_PER_SECOND;
}

long long TicksDeNanos(long long nanos)
{
   return nanos / 1000000000LL * TIMERS_PER_SECOND + nanos % 1000000000LL * TIMERS_PER_SECOND / 1000000000LL;
}

// The library's tick takes the ticks passed as an int (30 minutes of its
// clock at most): after a long stop of the process they go to it a second
// at a time, and its timers catch up as after any late tick.
static long TickDeLaBiblioteca(long long pasados)
{
   for (; pasados > TIMERS_PER_SECOND; pasados -= TIMERS_PER_SECOND)
      _handle_timer_tick(TIMERS_PER_SECOND);
   return _handle_timer_tick((int)pasados);
}

long TicksHastaDespertar(long pedidos, const TIMER_QUEUE *cola, int n, int alPasoDeLaBiblioteca)
{
   if (alPasoDeLaBiblioteca)
      return pedidos;
   long ticks = MSEC_TO_TIMER(MS_TEMPORIZADOR_REPOSO);
   for (int i = 0; i < n; i++)
      if ((cola[i].proc != NULL || cola[i].param_proc != NULL) && cola[i].speed > 0)
         ticks = std::min(ticks, cola[i].counter);
   return std::max(ticks, 1L);
}

void PedirRetrazado()
{
   pasoHasta.store(MilisegundosMonotonos() + MS_PASO_RETRAZADO);
   if (reposando.load() && despertadorTemporizador >= 0)
      Despertar(despertadorTemporizador);
}

void TemporizadorEnReposo(int reposo)
{
   enReposo.store(reposo);
   if (!reposo && reposando.load() && despertadorTemporizador >= 0)
      Despertar(despertadorTemporizador);
}

static bool AlPasoDeLaBiblioteca()
{
   return !enReposo.load() || MilisegundosMonotonos() < pasoHasta.load();
}

// Sleeps `ticks` of the library's clock, or until a wake-up.
static void Dormir(long ticks)
{
   long long nanos = NanosDeTicks(ticks);
   struct timespec espera = {(time_t)(nanos / 1000000000LL), (long)(nanos % 1000000000LL)};
   struct pollfd fd = {despertadorTemporizador, POLLIN, 0};
   ppoll(&fd, 1, &espera, NULL);
   uint64_t dados;
   ssize_t leido = read(despertadorTemporizador, &dados, sizeof dados);
   (void)leido;
}

// The library's tick with the ticks of its clock passed since the last one
// (the remainder of a tick is kept for the next), then the sleep to the
// next.
static void *BucleTemporizador(void *)
{
   struct timespec ultimo = AhoraMonotono();
   long ticks = TICKS_PASO_BIBLIOTECA;
   while (!pararTemporizador.load()) {
      Dormir(ticks);
      long long pasados = TicksDeNanos(DiferenciaNanos(ultimo, AhoraMonotono()));
      ultimo = SumarNanos(ultimo, NanosDeTicks(pasados));
      long pedidos = TickDeLaBiblioteca(pasados);
      // Marked before the pace is looked at: a retrace wait that begins
      // after the look sees the mark and wakes the sleep.
      reposando.store(1);
      ticks = TicksHastaDespertar(pedidos, _timer_queue, MAX_TIMERS, AlPasoDeLaBiblioteca());
      reposando.store(ticks > TICKS_PASO_BIBLIOTECA);
   }
   return NULL;
}

static int IniciarTemporizador()
{
   despertadorTemporizador = CrearDespertador();
   if (despertadorTemporizador < 0)
      return -1;
   pararTemporizador.store(false);
   if (CrearHiloNormal(&hiloTemporizador, BucleTemporizador, NULL) != 0) {
      close(despertadorTemporizador);
      despertadorTemporizador = -1;
      return -1;
   }
   temporizadorEnMarcha = true;
   return 0;
}

static void SalirTemporizador()
{
   if (!temporizadorEnMarcha)
      return;
   pararTemporizador.store(true);
   Despertar(despertadorTemporizador);
   pthread_join(hiloTemporizador, NULL);
   temporizadorEnMarcha = false;
   close(despertadorTemporizador);
   despertadorTemporizador = -1;
}

// The library's vsync rests while it watches the counter.
static void Descansar(unsigned int ms, void (*callback)(void))
{
   PedirRetrazado();
   restoBiblioteca(ms, callback);
}

void InstalarTemporizador()
{
   if (timerdrv_unix_pthreads.init == IniciarTemporizador)
      return;
   restoBiblioteca = timerdrv_unix_pthreads.rest;
   timerdrv_unix_pthreads.init = IniciarTemporizador;
   timerdrv_unix_pthreads.exit = SalirTemporizador;
   if (restoBiblioteca != NULL)
      timerdrv_unix_pthreads.rest = Descansar;
}
