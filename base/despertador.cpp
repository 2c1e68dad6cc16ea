/*
 * Wraps a non-blocking eventfd: each wake-up adds one to its counter, and the sleeper polls it,
 * then reads the count back to zero.
 */
#include "base/despertador.h"

#include <allegro.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

int CrearDespertador()
{
   return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void Despertar(int despertador)
{
   int errnoAntes = errno;
   uint64_t uno = 1;
   ssize_t escrito = write(despertador, &uno, sizeof uno);
   (void)escrito;  // the counter cannot fill up: it holds 2^64 - 2
   errno = errnoAntes;
}

int DormirHastaDespertar(int despertador, int milisegundos)
{
   struct pollfd espera = {despertador, POLLIN, 0};
   poll(&espera, 1, milisegundos);
   uint64_t dados;
   // One read takes the whole count, however many wake-ups it holds; at zero it fails instead of
   // blocking.
   ssize_t leido = read(despertador, &dados, sizeof dados);
   return leido == (ssize_t)sizeof dados ? TRUE : FALSE;
}
