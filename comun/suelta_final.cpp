#include "comun/suelta_final.h"

#include <cerrno>
#include <csignal>

constexpr int senalesFinales[] = {SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                                  SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};
constexpr int NUM_SENALES_FINALES = sizeof senalesFinales / sizeof senalesFinales[0];

static struct sigaction previas[NUM_SENALES_FINALES];
static void (*volatile soltarFinal)() = nullptr;
static int instalada = 0;

static int Indice(int senal)
{
   for (int i = 0; i < NUM_SENALES_FINALES; i++)
      if (senalesFinales[i] == senal)
         return i;
   return -1;
}

// The previous action is put back first. A fault (SIGSEGV from a bad
// access...) happens again as the handler returns, and goes to it with its
// own context; a signal that was sent (kill, raise, abort: si_code <= 0) is
// sent again, and goes to it as the handler returns.
static void ManejadorFinal(int senal, siginfo_t *informacion, void *)
{
   int error = errno;
   if (soltarFinal != nullptr)
      soltarFinal();
   int i = Indice(senal);
   if (i >= 0)
      sigaction(senal, &previas[i], NULL);
   if (informacion == NULL || informacion->si_code <= 0)
      raise(senal);
   errno = error;
}

void InstalarSueltaFinal(void (*soltar)())
{
   soltarFinal = soltar;
   if (instalada)
      return;
   struct sigaction accion = {};
   accion.sa_sigaction = ManejadorFinal;
   accion.sa_flags = SA_SIGINFO;
   sigemptyset(&accion.sa_mask);
   for (int i = 0; i < NUM_SENALES_FINALES; i++)
      sigaction(senalesFinales[i], &accion, &previas[i]);
   instalada = 1;
}

void QuitarSueltaFinal()
{
   if (!instalada)
      return;
   for (int i = 0; i < NUM_SENALES_FINALES; i++)
      sigaction(senalesFinales[i], &previas[i], NULL);
   instalada = 0;
   soltarFinal = nullptr;
}
