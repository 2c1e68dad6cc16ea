#include "platform/hilo.h"

#include <signal.h>

int CrearHiloSonido(pthread_t *hilo, void *(*cuerpo)(void *))
{
   sigset_t todas, anteriores;
   sigfillset(&todas);
   pthread_sigmask(SIG_BLOCK, &todas, &anteriores);
   int resultado = pthread_create(hilo, NULL, cuerpo, NULL);
   pthread_sigmask(SIG_SETMASK, &anteriores, NULL);
   return resultado;
}
