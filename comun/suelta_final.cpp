#include "comun/suelta_final.h"

#include <cerrno>
#include <csignal>

static struct sigaction previas[NSIG];
static bool cubiertas[NSIG];
static void (*volatile soltarFinal)() = nullptr;
static int instalada = 0;

// Whether `senal` is one of those the release covers. Only a few signals
// do not end the process by default (signal(7)): those ignored and those
// that stop it (comun/parada); SIGKILL cannot be caught. Every other one
// ends it, so whatever is not named here is covered, the real-time signals
// included.
static bool Cubierta(int senal)
{
   switch (senal) {
   case SIGCHLD:
   case SIGCONT:
   case SIGURG:
   case SIGWINCH:
   case SIGSTOP:
   case SIGTSTP:
   case SIGTTIN:
   case SIGTTOU:
   case SIGKILL:
   // The orderly end (comun/senales).
   case SIGINT:
   case SIGTERM:
   case SIGHUP:
      return false;
   default:
      return true;
   }
}

static bool Ignorada(const struct sigaction &accion)
{
   return (accion.sa_flags & SA_SIGINFO) == 0 && accion.sa_handler == SIG_IGN;
}

// A fault of the instruction itself (a bad access, a division by zero, an
// illegal instruction): the system gives the kind of fault in si_code
// (> 0). The same signal sent by kill, tgkill or sigqueue has si_code <= 0.
static bool FalloDeLaInstruccion(int senal, const siginfo_t *informacion)
{
   return (senal == SIGSEGV || senal == SIGBUS || senal == SIGFPE || senal == SIGILL) && informacion != NULL &&
          informacion->si_code > 0;
}

// The previous action is put back first. A fault of the instruction happens
// again as the handler returns, and goes to it with its own context. Any
// other signal would not come again (one that was sent, and the system's
// own: SIGXCPU at the CPU time limit, SIGTRAP at a breakpoint, SIGSYS from
// a system call filter): it is raised again, blocked until the handler
// returns, and then taken by that action.
static void ManejadorFinal(int senal, siginfo_t *informacion, void *)
{
   int error = errno;
   if (soltarFinal != nullptr)
      soltarFinal();
   sigaction(senal, &previas[senal], NULL);
   if (!FalloDeLaInstruccion(senal, informacion))
      raise(senal);
   errno = error;
}

static bool EsLaSuelta(int senal)
{
   struct sigaction actual;
   return sigaction(senal, NULL, &actual) == 0 && (actual.sa_flags & SA_SIGINFO) != 0 &&
          actual.sa_sigaction == ManejadorFinal;
}

// Every signal is blocked while the handler runs: one release, then the
// signal's own action. The C library keeps a few signals for itself, which
// sigaction refuses.
void InstalarSueltaFinal(void (*soltar)())
{
   soltarFinal = soltar;
   if (instalada)
      return;
   struct sigaction accion = {};
   accion.sa_sigaction = ManejadorFinal;
   accion.sa_flags = SA_SIGINFO;
   sigfillset(&accion.sa_mask);
   for (int senal = 1; senal <= SIGRTMAX; senal++) {
      struct sigaction actual;
      cubiertas[senal] = Cubierta(senal) && sigaction(senal, NULL, &actual) == 0 && !Ignorada(actual);
      if (cubiertas[senal])
         sigaction(senal, &accion, &previas[senal]);
   }
   instalada = 1;
}

void QuitarSueltaFinal()
{
   if (!instalada)
      return;
   for (int senal = 1; senal <= SIGRTMAX; senal++)
      if (cubiertas[senal] && EsLaSuelta(senal))
         sigaction(senal, &previas[senal], NULL);
   instalada = 0;
   soltarFinal = nullptr;
}
