#include "platform/hilo.h"

#include <signal.h>

// These threads sleep to deadlines and work for well under a millisecond at
// a time; a real-time priority keeps their pace (and the watchdog's word) on
// a loaded machine. Where the system refuses it they run at the normal
// priority.
constexpr int PRIORIDAD_TIEMPO_REAL = 10;

static int CrearConPrioridad(pthread_t *hilo, void *(*cuerpo)(void *))
{
   pthread_attr_t atributos;
   pthread_attr_init(&atributos);
   struct sched_param parametros = {};
   parametros.sched_priority = PRIORIDAD_TIEMPO_REAL;
   pthread_attr_setinheritsched(&atributos, PTHREAD_EXPLICIT_SCHED);
   pthread_attr_setschedpolicy(&atributos, SCHED_FIFO);
   pthread_attr_setschedparam(&atributos, &parametros);
   int resultado = pthread_create(hilo, &atributos, cuerpo, NULL);
   pthread_attr_destroy(&atributos);
   return resultado;
}

constexpr int fallosDeInstruccion[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// A fault of the thread's own instruction (a bad access, an illegal
// instruction, a breakpoint, a system call a filter refuses) is left
// unblocked: the system would take such a signal, blocked, by its default
// action, past the program's handler that releases the transmitter first
// (comun/suelta_final).
static int ConSenalesBloqueadas(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre, bool tiempoReal)
{
   sigset_t asincronas, anteriores;
   sigfillset(&asincronas);
   for (int fallo : fallosDeInstruccion)
      sigdelset(&asincronas, fallo);
   pthread_sigmask(SIG_BLOCK, &asincronas, &anteriores);
   int resultado = tiempoReal ? CrearConPrioridad(hilo, cuerpo) : -1;
   if (resultado != 0)
      resultado = pthread_create(hilo, NULL, cuerpo, NULL);
   pthread_sigmask(SIG_SETMASK, &anteriores, NULL);
   if (resultado == 0 && nombre != NULL)
      pthread_setname_np(*hilo, nombre);
   return resultado;
}

int CrearHilo(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre)
{
   return ConSenalesBloqueadas(hilo, cuerpo, nombre, true);
}

int CrearHiloNormal(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre)
{
   return ConSenalesBloqueadas(hilo, cuerpo, nombre, false);
}
