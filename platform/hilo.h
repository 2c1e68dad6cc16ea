// Threads of the sound back ends.
#pragma once

#include <pthread.h>

// Starts `cuerpo` on a new thread named `nombre` (at most 15 characters, as
// /proc shows it) with every asynchronous signal blocked, so the program's
// own handlers (end requests) run on its main thread. 0 on success.
int CrearHiloSonido(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre);
