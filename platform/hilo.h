// The program's threads beside its main one: the sound back ends' and the
// transmitter's watchdog.
#pragma once

#include <pthread.h>

// Starts `cuerpo` on a new thread named `nombre` (at most 15 characters, as
// /proc shows it) with every asynchronous signal blocked, so the program's
// own handlers (end requests) run on its main thread. 0 on success.
int CrearHilo(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre);
