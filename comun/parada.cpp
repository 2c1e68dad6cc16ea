#include "comun/parada.h"

#include <csignal>
#include <pthread.h>

#include "platform/despertador.h"

static volatile sig_atomic_t paradaPedida = 0;
static volatile sig_atomic_t despertadorParada = -1;

constexpr int senalesParada[] = {SIGTSTP, SIGTTIN, SIGTTOU};

static void ManejadorParada(int senal)
{
   paradaPedida = senal;
   Despertar(despertadorParada);
}

static void PonerManejador(int senal, void (*manejador)(int))
{
   struct sigaction accion = {};
   accion.sa_handler = manejador;
   sigemptyset(&accion.sa_mask);
   accion.sa_flags = SA_RESTART;
   sigaction(senal, &accion, NULL);
}

void InstalarParada(int despertador)
{
   despertadorParada = despertador;
   for (int senal : senalesParada)
      PonerManejador(senal, ManejadorParada);
}

void QuitarParada()
{
   for (int senal : senalesParada)
      PonerManejador(senal, SIG_DFL);
}

int TomarParadaPedida()
{
   int senal = paradaPedida;
   paradaPedida = 0;
   return senal;
}

// The signal is sent to this thread alone, which blocks it, with the
// system's action in place; unblocking it takes it at once, and the system
// stops every thread of the process there, this one inside
// pthread_sigmask, until a SIGCONT. A stop request that comes meanwhile
// stops the process by the system's action too, harmlessly: the transmitter
// is already released.
void DetenerProceso(int senal)
{
   struct sigaction porDefecto = {}, propia;
   porDefecto.sa_handler = SIG_DFL;
   sigemptyset(&porDefecto.sa_mask);
   sigaction(senal, &porDefecto, &propia);
   sigset_t una;
   sigemptyset(&una);
   sigaddset(&una, senal);
   pthread_kill(pthread_self(), senal);
   pthread_sigmask(SIG_UNBLOCK, &una, NULL);
   pthread_sigmask(SIG_BLOCK, &una, NULL);
   sigaction(senal, &propia, NULL);
}

const char *NombreParada(int senal)
{
   switch (senal) {
   case SIGTSTP:
      return "SIGTSTP";
   case SIGTTIN:
      return "SIGTTIN";
   default:
      return "SIGTTOU";
   }
}
