// Threads of the sound back ends.
#pragma once

#include <pthread.h>

// Starts `cuerpo` on a new thread with every asynchronous signal blocked, so
// the program's own handlers (end requests) run on its main thread. 0 on
// success.
int CrearHiloSonido(pthread_t *hilo, void *(*cuerpo)(void *));
