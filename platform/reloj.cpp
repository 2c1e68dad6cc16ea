/*
 * Wraps the system clocks and does the nanosecond arithmetic that turns frame counts into absolute
 * deadlines.
 */
#include "platform/reloj.h"

#include <errno.h>

constexpr long long NANOS_POR_SEGUNDO = 1000000000LL;

struct timespec AhoraMonotono()
{
   struct timespec t;
   clock_gettime(CLOCK_MONOTONIC, &t);
   return t;
}

long long MilisegundosMonotonos()
{
   struct timespec t = AhoraMonotono();
   return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

struct timespec AhoraReal()
{
   struct timespec t;
   clock_gettime(CLOCK_REALTIME, &t);
   return t;
}

struct timespec SumarNanos(struct timespec t, long long nanosegundos)
{
   long long total = t.tv_nsec + nanosegundos;
   t.tv_sec += total / NANOS_POR_SEGUNDO;
   t.tv_nsec = total % NANOS_POR_SEGUNDO;
   // Division truncates toward zero, so a negative sum leaves a negative remainder: -300 becomes
   // 999999700 with one second less.
   if (t.tv_nsec < 0) {
      t.tv_nsec += NANOS_POR_SEGUNDO;
      t.tv_sec--;
   }
   return t;
}

long long DiferenciaNanos(struct timespec a, struct timespec b)
{
   return (long long)(b.tv_sec - a.tv_sec) * NANOS_POR_SEGUNDO + (b.tv_nsec - a.tv_nsec);
}

void DormirHasta(struct timespec t)
{
   // The deadline is absolute, so resuming after a signal does not lengthen the sleep.
   while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
   }
}

long long NanosDeFrames(long long frames, int frecuencia)
{
   return frames * NANOS_POR_SEGUNDO / frecuencia;
}
